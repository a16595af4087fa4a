#pragma once

// The print road's scenes in the screen harness: the option steps, the print
// selection with prints on the demonstration pictures and the crop check.
void RegisterPrintScenes();
