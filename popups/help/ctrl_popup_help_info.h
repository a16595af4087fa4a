#pragma once

#include "shell/frame/ctrl_popup_base.h"

#include <QStringList>

class TButton;
class TFlowLayout;
class TGroupBox;
class TLabel;
class TLayout;

// A hint shown once at a point of a product's workflow. Its identifier is
// recorded when it opens: in the order at a kiosk (each customer sees it),
// in the configuration elsewhere (never again on that installation). A hint
// already recorded, or one whose kind's check fails, cancels its opening
// silently.
class TCtrlPopupHelpInfo : public TCtrlPopupHard
{
public:
    TCtrlPopupHelpInfo(IMainFrame* main, TControl* bgPanel);
    ~TCtrlPopupHelpInfo() override;

    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnPopupResize(TComponent* sender) override;
    bool isPopupInAppContent() override { return true; }

    // The class name less "TCtrlPopupHelpInfo", a dot and the workflow type.
    virtual QString PopupId();
    virtual QString TitleText() = 0;
    virtual QString InfoText() = 0;
    virtual QString InfoText2() { return {}; }
    virtual bool OkVisible() { return true; }
    virtual QString OkText();
    virtual void OkClick() { Close(); }
    virtual bool CancelVisible() { return false; }
    virtual QString CancelText() { return {}; }
    virtual void CancelClick() {}

    // Where the shown hints are recorded for the main frame's design.
    static QStringList OpenedList(IMainFrame* main);
    static void OpenedListAdd(IMainFrame* main, const QString& id);
    // "TWorkflowAlbum" for TWorkflowAlbum.
    static QString WorkflowTypeName(TWorkflowType type);

    TGroupBox* GroupBox() const { return GroupBoxPopupHelpInfo; }
    TLabel* Text() const { return LabelPopupHelpInfoText; }
    TLabel* Text2() const { return LabelPopupHelpInfoText2; }
    TButton* OkButton() const { return ButtonPopupHelpInfoOk; }
    TButton* CancelButton() const { return ButtonPopupHelpInfoCancel; }
    float DesignWidth() const { return fOriginalWidth; }
    float DesignHeight() const { return fOriginalHeight; }

protected:
    void BindFields(TFieldBinder& binder) override;

    TGroupBox* GroupBoxPopupHelpInfo = nullptr;
    TLayout* LayoutPopupHelpInfo = nullptr;
    TLabel* LabelPopupHelpInfoText = nullptr;
    TLabel* LabelPopupHelpInfoText2 = nullptr;
    TFlowLayout* FlowLayoutPopupHelpInfoButtons = nullptr;
    TButton* ButtonPopupHelpInfoOk = nullptr;
    TButton* ButtonPopupHelpInfoCancel = nullptr;
};

// The photo-book selection while fewer pictures are chosen than the book needs.
class TCtrlPopupHelpInfoPhotoMin : public TCtrlPopupHelpInfo
{
public:
    using TCtrlPopupHelpInfo::TCtrlPopupHelpInfo;
    QString ClassName() const override { return QStringLiteral("TCtrlPopupHelpInfoPhotoMin"); }
    void OnOpen(IMainFrame* main) override;
    QString PopupId() override;
    QString TitleText() override;
    QString InfoText() override;
    int PhotoMin() const { return fPhotoMin; }

private:
    int fPhotoMin = 0;
};

// "Thank you!" once the book has its minimum.
class TCtrlPopupHelpInfoPhotoOk : public TCtrlPopupHelpInfo
{
public:
    using TCtrlPopupHelpInfo::TCtrlPopupHelpInfo;
    QString ClassName() const override { return QStringLiteral("TCtrlPopupHelpInfoPhotoOk"); }
    void OnOpen(IMainFrame* main) override;
    QString PopupId() override;
    QString TitleText() override;
    QString InfoText() override;
    QString OkText() override;
    void OkClick() override;
    bool CancelVisible() override;
    QString CancelText() override;
    void CancelClick() override { Close(); }

private:
    bool onePerPage();
};

// How to reorder the pages of a book; not in the mobile design.
class TCtrlPopupHelpInfoPageOrder : public TCtrlPopupHelpInfo
{
public:
    using TCtrlPopupHelpInfo::TCtrlPopupHelpInfo;
    QString ClassName() const override { return QStringLiteral("TCtrlPopupHelpInfoPageOrder"); }
    void OnOpen(IMainFrame* main) override;
    QString TitleText() override { return {}; }
    QString InfoText() override;
};

// How to order a print, with the full-screen picture button in its second line.
class TCtrlPopupHelpInfoPrintSelection : public TCtrlPopupHelpInfo
{
public:
    using TCtrlPopupHelpInfo::TCtrlPopupHelpInfo;
    ~TCtrlPopupHelpInfoPrintSelection() override;
    QString ClassName() const override { return QStringLiteral("TCtrlPopupHelpInfoPrintSelection"); }
    void OnOpen(IMainFrame* main) override;
    void OnClose() override;
    void OnPopupResize(TComponent* sender) override;
    QString TitleText() override { return {}; }
    QString InfoText() override;
    QString InfoText2() override;
    void OnLabelResize();
    TButton* FullscreenButton() const { return fButtonFullscreen; }

private:
    TButton* fButtonFullscreen = nullptr;
};

// The hints' form file is a resource of this library; called before the
// window is made.
void RegisterHelpPopups();
