/*
 * Answers the image editor from a list of picture uses and an index into it, both open to the
 * test. Moving or setting the current use changes that index and logs a word; the change notices
 * just log theirs, and the questions log nothing. The pictures are not owned here.
 */
#pragma once

#include "listviews/imgsel/ctrl_image_editor.h"
#include "order/images/image_use.h"

#include <QStringList>
#include <algorithm>
#include <vector>

class TPanel;

// Stands in for the editor's owners (the print steps, the design steps): a
// row of picture uses with one current, every call recorded by name.
class TFakeImageEditorOwner : public ICtrlImageEditor
{
public:
    TPanel* getPanelPopupImageEditor() override { return panel; }
    TImageWithEffects* getCurrentImageData() override
    {
        // An index outside the list reads as no picture, which covers an empty list with current
        // at 0 and a step past either end.
        return current >= 0 && current < int(uses.size()) ? uses[current] : nullptr;
    }
    void setCurrentImageData(TImageWithEffects* data) override
    {
        calls << QStringLiteral("set");
        // A use not yet in the list is appended, a known one is just selected. With {a, b},
        // setting c gives three uses and current 2; setting a afterwards goes back to 0 without a
        // duplicate.
        if (std::find(uses.begin(), uses.end(), data) == uses.end())
            uses.push_back(data);
        current = int(std::find(uses.begin(), uses.end(), data) - uses.begin());
    }
    TOrderImageBase* getCurrentImage() override
    {
        TImageWithEffects* d = getCurrentImageData();
        return d ? d->GetImageSource() : nullptr;
    }
    void currentImageDataChanged() override { calls << QStringLiteral("dataChanged"); }
    void currentImageDataDestroyed() override { calls << QStringLiteral("dataDestroyed"); }
    void currentImageSizeChanged() override { calls << QStringLiteral("sizeChanged"); }
    void currentImageQtyChanged() override { calls << QStringLiteral("qtyChanged"); }
    void goNextImageData() override
    {
        calls << QStringLiteral("next");
        ++current;
    }
    void goPreviousImageData() override
    {
        calls << QStringLiteral("previous");
        --current;
    }
    // The size is cast to int so that the comparison stays signed even when current is negative.
    bool hasNextImageData() override { return current + 1 < int(uses.size()); }
    bool hasPreviousImageData() override { return current > 0; }
    bool isPrintImage() override { return print; }

    TPanel* panel = nullptr;
    std::vector<TImageWithEffects*> uses;
    int current = 0;
    bool print = true;
    QStringList calls;
};
