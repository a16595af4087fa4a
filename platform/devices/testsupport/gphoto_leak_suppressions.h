#pragma once

// libgphoto2 keeps what its USB port driver lists at each detection and what
// its camera drivers allocate when they are loaded; neither is ours to free.
// Their frames have no frame pointers, so leaks are unwound the slow way for
// the suppressions to see them. Included by one source of each test program
// that starts libgphoto2.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:gp_port_usb_find_device\n"
           "leak:gp_abilities_list_load\n"
           "leak:gp_port_info_list_load\n"
           "leak:_dl_init\n";
}
