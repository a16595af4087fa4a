#pragma once

#include <Qt>

// Which keys the station keeps from the page of its embedded browser: the
// function keys (no reload, no developer tools), Ctrl combinations other than
// copy, cut and paste (no printing, no new windows), and keys typed with Alt
// alone (no menu accelerators). Ctrl+Alt combinations pass, being how some
// keyboards type characters.
// True when the host keeps the key.
bool BrowserHostHandlesKey(int key, Qt::KeyboardModifiers modifiers);
