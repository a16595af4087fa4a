/*
 * Fills the window's style store slot with the margin table's load and save functions, or empties
 * it.
 */
#include "listviews/shellseam/style_info_store_link.h"

#include "listviews/styled/style_info.h"
#include "shell/main/style_info_store.h"

void ConnectStyleInfoStore()
{
    SetStyleInfoStore({&TGlobalStyleInfo::LoadFromFile, &TGlobalStyleInfo::Save});
}

void DisconnectStyleInfoStore()
{
    SetStyleInfoStore({});
}
