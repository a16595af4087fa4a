/*
 * Declares the grouping step and a print variant that differs only in its class name. The tile
 * pointers are null until OnOpen fills them and null again after OnClose, so the accessors give a
 * usable tile only in between.
 */
#pragma once

#include "screens/tiles/tile_choice_base.h"
#include "sources/media/data_source_feed.h"

// The three grouping tiles of the sort popup as a workflow step: a choice
// sets the grouping and goes back to the step before.
class TCtrlTileChoiceChangeViewBase : public TCtrlTileChoiceBase
{
public:
    using TCtrlTileChoiceBase::TCtrlTileChoiceBase;

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    // Hides the base version to reshape and restyle its tile; OnOpen uses it for the three tiles.
    TButton* buttonCreate(const QString& caption, TRSFmxSVGDocument* picture) override;
    void buttonsCreate() override;
    virtual void buttonDateClick();
    virtual void buttonFolderClick();
    virtual void buttonFilenameClick();

    TButton* DateButton() const { return ButtonPhotoViewDate; }
    TButton* FolderButton() const { return ButtonPhotoViewFolder; }
    TButton* FilenameButton() const { return ButtonPhotoViewFilename; }
    // The limits are set in buttonsCreate, so the result depends on the design and is meaningful
    // only after that call.
    TSizeF MaxTileSize() const { return {fButtonWidthMax, fButtonHeightMax}; }

protected:
    void BindFields(TFieldBinder& binder) override;

private:
    // Shared end of the three click methods, so they differ only in the value they pass.
    void groupingChosen(TPhotoSourceGroupBy groupBy);

    TButton* ButtonPhotoViewDate = nullptr;
    TButton* ButtonPhotoViewFolder = nullptr;
    TButton* ButtonPhotoViewFilename = nullptr;
    // Pictures filled by BindFields; OnOpen passes them to the tiles.
    TRSFmxSVGDocument* svgDocClock = nullptr;
    TRSFmxSVGDocument* svgDocFolder = nullptr;
    TRSFmxSVGDocument* svgDocFileImage = nullptr;
};

// The view mode of the print selection.
class TCtrlTileChoiceChangeViewPrint : public TCtrlTileChoiceChangeViewBase
{
public:
    using TCtrlTileChoiceChangeViewBase::TCtrlTileChoiceChangeViewBase;
    QString ClassName() const override { return QStringLiteral("TCtrlTileChoiceChangeViewPrint"); }
    void buttonDateClick() override { TCtrlTileChoiceChangeViewBase::buttonDateClick(); }
    void buttonFolderClick() override { TCtrlTileChoiceChangeViewBase::buttonFolderClick(); }
    void buttonFilenameClick() override { TCtrlTileChoiceChangeViewBase::buttonFilenameClick(); }
};

void RegisterChangeViewStep();
