#pragma once

#include "design/editor/image_editor_actions.h"

class TCtrlImageEditor;
class TImageTirageData;
class TTirageProduct;
class Tirage2;

// One print size of the edited picture in the editor's prints panel: the
// number of prints of the picture in that size. A size not ordered yet gets
// its print product and entry on first use; an entry still at 0 when the
// row goes is deleted again (and its product, when nothing else holds it).
class TCtrlImageEditorTirageQty : public TCtrlImageEditorActionBase
{
    LC_GUI_CLASS(TCtrlImageEditorTirageQty)

public:
    static constexpr float kRowHeight = 100;

    // tirDta and prod may be null; tir is the catalogue's, not owned.
    TCtrlImageEditorTirageQty(TCtrlImageEditor* ctrl, TImageTirageData* tirDta, TTirageProduct* prod, Tirage2* tir);
    ~TCtrlImageEditorTirageQty() override;

    // The entry's quantity, 0 without entry.
    qint32 Qty() const;
    // Clamped to 0 .. kPrintQtyMax; above 0 the product and entry are made.
    void SetQty(qint32 v);
    // The order's product and the picture's entry of this size, made when missing.
    void tirageEnsure();
    // The row's entry becomes the edited one.
    void rowSelect();
    // An entry left at 0 goes, and its product when nothing else keeps it.
    void tirageCleanUp();

    void textUpdate() override;
    void editRefresh();
    void editValidate();

    TImageTirageData* TirageData() const { return fTirageData; }
    TTirageProduct* Product() const { return fProduct; }
    Tirage2* Tirage() const { return fTirage; }
    TButton* BtnLess() const { return fBtnLess; }
    TButton* BtnMore() const { return fBtnMore; }
    TEdit* Edit() const { return fEdit; }
    const QString& EditHint() const { return fEditHint; }

protected:
    void StyleApplied() override;
    void FreeStyle() override;
    void DoEnter() override;

private:
    void unhookParts();
    void buttonsUpdate();

    TCtrlImageEditor* fCtrl;
    TImageTirageData* fTirageData;
    TTirageProduct* fProduct;
    Tirage2* fTirage;
    TButton* fBtnLess = nullptr;
    TButton* fBtnMore = nullptr;
    TEdit* fEdit = nullptr;
    QString fEditHint;
};
