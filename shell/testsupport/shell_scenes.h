#pragma once

// The shell's scenes for the screen harness: the connection step and the
// home step in each design; the shell's registration (the connection step)
// runs before the first window.
void RegisterShellScenes();
