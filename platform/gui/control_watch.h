#pragma once

#include "platform/gui/form.h"

#include <algorithm>

// A control pointer that turns null when the control is freed or leaves the
// window while a handler runs.
class TControlWatch
{
public:
    TControlWatch(TForm& form, TControl* c) : fForm(form), fControl(c) { form.fWatches.push_back(&fControl); }
    ~TControlWatch()
    {
        auto& w = fForm.fWatches;
        w.erase(std::find(w.begin(), w.end(), &fControl));
    }
    TControl* get() const { return fControl; }

private:
    TForm& fForm;
    TControl* fControl;
};
