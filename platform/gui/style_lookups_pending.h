#pragma once

#include <vector>

class TControl;
class TForm;

// The subtrees of a form whose controls wait for their style: only they are
// looked through when the styles are applied, not the whole window (a
// medium's thumbnails arrive by the hundred). Main thread only.
void StyleLookupsPendingAdd(const TForm& form, TControl* subtree);
// The subtree left the form or goes.
void StyleLookupsPendingForget(const TForm& form, const TControl* subtree);
std::vector<TControl*> StyleLookupsPendingTake(const TForm& form);
void StyleLookupsPendingDrop(const TForm& form);
