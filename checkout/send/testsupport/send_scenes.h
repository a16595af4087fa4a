#pragma once

// The screen-harness scene of the sending step: its progress panel in the
// middle of a sending of the demonstration order.
void RegisterSendScenes();
