#pragma once

#include "platform/graphics/canvas.h"
#include "platform/graphics/graphic_types.h"

#include <cstdint>
#include <memory>
#include <vector>

class TCustomizedFrame;
class TCustomizedPageBase;
class TTimer;

// Where a press landed on a frame: the eight resize handles first (their
// order is relied on by the side look-ups), then the other parts.
enum class TPointClickLocation : std::uint8_t {
    TopLeft,
    Top,
    TopRight,
    Left,
    Right,
    BottomLeft,
    Bottom,
    BottomRight,
    Border,
    Inner,
    None,
    Rotate,
    Delete,
    Foreground,
    DragOver,
    PopupEdit,
    FrameSwap
};

// A frame and where it was taken (the hit test's answer).
struct TPointClickInfo
{
    TCustomizedFrame* frame = nullptr;
    TPointClickLocation loc = TPointClickLocation::None;
};

enum class TKVguiMagnetTargetMode : std::uint8_t { TargetNone, TargetOk, TargetAligned, TargetAlignedMiddle };

class IKVguiMagnetTarget;

// What the magnet asks of each page canvas it serves.
class IKVguiMagnetTargetNotif
{
public:
    virtual ~IKVguiMagnetTargetNotif() = default;
    virtual void OnMagnetTargetRepaint(IKVguiMagnetTarget* target) = 0;
    // The frames of the canvas's page; empty without a page.
    virtual std::vector<TCustomizedFrame*> OnMagnetTargetFrameList(IKVguiMagnetTarget* target) = 0;
    virtual TCustomizedPageBase* OnMagnetTargetPage(IKVguiMagnetTarget* target) = 0;
    // Moves or resizes the handled frame by offset (mm).
    virtual void OnMagnetTargetMoveCorrec(IKVguiMagnetTarget* target, const TPointClickInfo& clickInfo,
                                          const TPointF& offset) = 0;
    // Refreshes the frame's local matrix; its unrotated pixel rectangle.
    virtual TRectF OnMagnetTargetUpdateLocMatrix(IKVguiMagnetTarget* target, TCustomizedFrame* frame) = 0;
};

class IKVguiMagnetTarget
{
public:
    virtual ~IKVguiMagnetTarget() = default;
    virtual float GetDesignMargin() const = 0;
    virtual void SetDesignMargin(float mm) = 0;
    virtual void OnRender(TCanvas& canvas, const TRectF& rectPageInPx, float ratioMmPerPx,
                          IKVguiMagnetTargetNotif* page) = 0;
    virtual void registerNotif(IKVguiMagnetTargetNotif* notif) = 0;
    virtual void unregisterNotif(IKVguiMagnetTargetNotif* notif) = 0;
    virtual void targetMove(IKVguiMagnetTargetNotif* page, const TPointClickInfo& clickInfo, bool bGlue) = 0;
    virtual void targetImageMove(IKVguiMagnetTargetNotif* page, const TPointClickInfo& clickInfo) = 0;
    virtual void targetHide() = 0;
    virtual void targetShowLock() = 0;
    virtual void targetShowUnlock() = 0;
};

class TKVguiMagnetTarget;

// One guide: an x line and a y line at a point (mm of the page of the last
// move), and the frames each is aligned with (null: the page itself).
class TKVguiMagnetTargetPoint
{
public:
    explicit TKVguiMagnetTargetPoint(TKVguiMagnetTarget* target) : m_target(target) {}

    void Reset();
    bool IsValid() const;
    // True when anything differed.
    bool ChangeFrom(const TKVguiMagnetTargetPoint& targetPt);
    void OnRender(TCanvas& canvas, const TRectF& rectPageInPx, float ratioMmPerPx, IKVguiMagnetTargetNotif* page);

    TKVguiMagnetTargetMode m_ptXalign = TKVguiMagnetTargetMode::TargetNone;
    TKVguiMagnetTargetMode m_ptYalign = TKVguiMagnetTargetMode::TargetNone;
    TPointF m_pt;
    std::vector<TCustomizedFrame*> m_alignedFrameListX;
    std::vector<TCustomizedFrame*> m_alignedFrameListY;

private:
    TKVguiMagnetTarget* m_target;
};

// Snaps a handled frame to the edges and centres of the page and of the other
// frames of every canvas it serves (a spread's facing page mirrored about the
// spine), paints the guides, and fades them out after the gesture.
class TKVguiMagnetTarget : public IKVguiMagnetTarget
{
public:
    TKVguiMagnetTarget();
    ~TKVguiMagnetTarget() override;
    TKVguiMagnetTarget(const TKVguiMagnetTarget&) = delete;
    TKVguiMagnetTarget& operator=(const TKVguiMagnetTarget&) = delete;

    static constexpr float kLineThickness = 5;
    static constexpr float kRenderTolerance = 0.05f;
    static constexpr float kGlueDistance = 2.5f;
    static constexpr float kNoGlueDistance = 0.4f;
    static constexpr int kCloseSteps = 10;
    static constexpr int kCloseIntervalMs = 100;
    static constexpr TAlphaColor kAlignedColor = 0x54D63A;
    static constexpr TAlphaColor kOkColor = 0x80CEC1;
    static constexpr TAlphaColor kMarginColor = 0xFEBD69;

    float GetDesignMargin() const override { return m_designMargin; }
    void SetDesignMargin(float mm) override { m_designMargin = mm; }
    void OnRender(TCanvas& canvas, const TRectF& rectPageInPx, float ratioMmPerPx,
                  IKVguiMagnetTargetNotif* page) override;
    void registerNotif(IKVguiMagnetTargetNotif* notif) override;
    void unregisterNotif(IKVguiMagnetTargetNotif* notif) override;
    void targetMove(IKVguiMagnetTargetNotif* page, const TPointClickInfo& clickInfo, bool bGlue) override;
    void targetImageMove(IKVguiMagnetTargetNotif*, const TPointClickInfo&) override {}
    void targetHide() override;
    void targetShowLock() override;
    void targetShowUnlock() override;

    void invalidateVisualIfReq();

    // The bounding box (mm) of the turned frame; a frame of another page than
    // page's is mirrored about the spine. Without a frame, page's whole page.
    static TRectF frameRectInMm(TCustomizedFrame* frame, IKVguiMagnetTargetNotif* page);
    // The frame's turned pixel rectangle on the canvas showing its page.
    TRectF alignRectInPx(TCustomizedFrame* frame, const TRectF& rectPageInPx, float ratio);
    // The fade's alpha at the current step.
    quint8 Alpha() const;

    bool TargetHidden() const { return m_targetHidden; }
    int CloseStep() const { return m_cCloseStep; }
    TTimer& CloseTimer() const { return *_timerClose; }
    const std::vector<std::unique_ptr<TKVguiMagnetTargetPoint>>& Points() const { return m_targetList; }
    IKVguiMagnetTargetNotif* MovedPage() const { return m_targetMovedPage; }

    // The alignment searches. A point search answers 0 (nothing near), 1 (the low
    // edge on an edge), 2 (the high edge on an edge), 3 (the centre on a centre),
    // 4 (the low edge on a centre) or 5 (the high edge on a centre) and moves both
    // edges; a value search answers 0, 1 (on an edge) or 3 (on a centre). The
    // lists get what the answer is aligned with (null: the page).
    int tryPointAlignX(float& left, float& right, IKVguiMagnetTargetNotif* page, float threshold,
                       const std::vector<TCustomizedFrame*>& excluded, std::vector<TCustomizedFrame*>& listLow,
                       std::vector<TCustomizedFrame*>& listHigh);
    int tryPointAlignY(float& top, float& bottom, IKVguiMagnetTargetNotif* page, float threshold,
                       const std::vector<TCustomizedFrame*>& excluded, std::vector<TCustomizedFrame*>& listLow,
                       std::vector<TCustomizedFrame*>& listHigh);
    int tryValueAlignX(float& value, IKVguiMagnetTargetNotif* page, float threshold,
                       const std::vector<TCustomizedFrame*>& excluded, std::vector<TCustomizedFrame*>& list);
    int tryValueAlignY(float& value, IKVguiMagnetTargetNotif* page, float threshold,
                       const std::vector<TCustomizedFrame*>& excluded, std::vector<TCustomizedFrame*>& list);
    static TKVguiMagnetTargetMode ModeOfCode(int code);
    enum class TAxis { X, Y };
    // Applies a search's code to the two edges (raises for a code out of range).
    static void applyPointAlign(int code, float target, float& low, float& high, TAxis axis);
    // The two points' modes and positions on one axis after a move's search.
    static void MoveModes(int code, TKVguiMagnetTargetMode& m0, TKVguiMagnetTargetMode& m1, double& v0, double& v1,
                          TAxis axis);

private:
    friend class TKVguiMagnetTargetPoint;
    struct TBest;

    int tryPointAlign(TAxis axis, float& low, float& high, IKVguiMagnetTargetNotif* page, float threshold,
                      const std::vector<TCustomizedFrame*>& excluded, std::vector<TCustomizedFrame*>& listLow,
                      std::vector<TCustomizedFrame*>& listHigh);
    int tryValueAlign(TAxis axis, float& value, IKVguiMagnetTargetNotif* page, float threshold,
                      const std::vector<TCustomizedFrame*>& excluded, std::vector<TCustomizedFrame*>& list);
    template <class F>
    void forEachOtherFrame(IKVguiMagnetTargetNotif* page, const std::vector<TCustomizedFrame*>& excluded, F&& f);
    void targetPointsPrepare();
    void targetPointsApply(IKVguiMagnetTargetNotif* page);
    void targetShow();
    void timerCloseTick();
    void repaintAll();

    std::unique_ptr<TTimer> _timerClose;
    int m_cCloseStep = 0;
    bool m_targetHidden = true;
    std::vector<std::unique_ptr<TKVguiMagnetTargetPoint>> m_targetList;
    std::vector<std::unique_ptr<TKVguiMagnetTargetPoint>> m_targetPrepareList;
    float m_designMargin = 0;
    std::vector<IKVguiMagnetTargetNotif*> m_lstNotif;
    IKVguiMagnetTargetNotif* m_targetMovedPage = nullptr;
    int m_cTargetShowLock = 0;
};

// One canvas's hold on a magnet target during a gesture, so that a canvas
// never holds it twice.
class TKVguiMagnetTargetLock
{
public:
    TKVguiMagnetTargetLock() = default;
    explicit TKVguiMagnetTargetLock(std::shared_ptr<IKVguiMagnetTarget> target);
    ~TKVguiMagnetTargetLock();
    TKVguiMagnetTargetLock(const TKVguiMagnetTargetLock&) = delete;
    TKVguiMagnetTargetLock& operator=(const TKVguiMagnetTargetLock&) = delete;

    void Lock(std::shared_ptr<IKVguiMagnetTarget> target);
    void Unlock();
    bool isLocked() const { return fTarget != nullptr; }

private:
    std::shared_ptr<IKVguiMagnetTarget> fTarget;
};
