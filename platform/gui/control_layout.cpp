// The alignment layout of a control's children.
#include "platform/gui/control.h"

#include "platform/gui/form.h"

#include <algorithm>

namespace {

// One kind of alignment, in the order its controls are placed from the edge.
std::vector<TControl*> ofKind(const std::vector<TControl*>& aligned, TAlignLayout kind)
{
    std::vector<TControl*> out;
    for (TControl* c : aligned)
        if (c->Align() == kind)
            out.push_back(c);
    const bool vertical = kind == TAlignLayout::Top || kind == TAlignLayout::MostTop
                          || kind == TAlignLayout::Bottom || kind == TAlignLayout::MostBottom;
    const bool fromFarEdge = kind == TAlignLayout::Bottom || kind == TAlignLayout::MostBottom
                             || kind == TAlignLayout::Right || kind == TAlignLayout::MostRight;
    std::stable_sort(out.begin(), out.end(), [&](const TControl* a, const TControl* b) {
        const double pa = vertical ? a->Position().y() : a->Position().x();
        const double pb = vertical ? b->Position().y() : b->Position().x();
        return fromFarEdge ? pa > pb : pa < pb;
    });
    return out;
}

}

// --- layout

void TControl::parentRealign()
{
    if (parentIsAligning())
        return;
    if (auto* pc = ParentControl())
        pc->Realign();
    else if (auto* form = dynamic_cast<TForm*>(Parent()))
        form->Realign();
}

bool TControl::parentIsAligning() const
{
    if (auto* pc = ParentControl())
        return pc->fInRealign;
    if (auto* form = dynamic_cast<TForm*>(Parent()))
        return form->fInRealign;
    return false;
}

void TControl::Realign()
{
    if (fUpdating > 0 || fInRealign || Destroying())
        return;
    fInRealign = true;
    try {
        DoRealign();
    } catch (...) {
        fInRealign = false;
        throw;
    }
    fInRealign = false;
}

void TControl::DoRealign()
{
    AlignChildren(Controls(), fPadding.Deflate(LocalRect()));
}

void TControl::BeginUpdate()
{
    ++fUpdating;
    for (TControl* c : Controls())
        c->BeginUpdate();
}

void TControl::EndUpdate()
{
    endUpdateTree(true);
}

void TControl::endUpdateTree(bool realign)
{
    if (fUpdating == 0)
        return;
    --fUpdating;
    // Parent first: its realign sets the children's sizes, which their own
    // realign (when they end) then uses.
    if (fUpdating == 0 && realign)
        Realign();
    for (TControl* c : Controls())
        c->endUpdateTree(realign);
}

void TControl::AlignChildren(const std::vector<TControl*>& children, const TRectF& area)
{
    std::vector<TControl*> aligned;
    for (TControl* c : children)
        if (c->fVisible && c->fAlign != TAlignLayout::None)
            aligned.push_back(c);
    if (aligned.empty())
        return;

    double left = area.left(), top = area.top(), right = area.right(), bottom = area.bottom();
    auto place = [](TControl* c, double x, double y, double w, double h) {
        c->setAlignedBounds(TRectF(x, y, std::max(w, 0.0), std::max(h, 0.0)));
    };
    auto scaledW = [](const TControl* c) { return c->fWidth * c->fScale.x(); };
    auto scaledH = [](const TControl* c) { return c->fHeight * c->fScale.y(); };

    auto topKind = [&](TAlignLayout kind) {
        for (TControl* c : ofKind(aligned, kind)) {
            const TBounds& m = c->fMargins;
            const double h = scaledH(c);
            place(c, left + m.Left, top + m.Top, right - left - m.Left - m.Right, h);
            top += m.Top + h + m.Bottom;
        }
    };
    auto bottomKind = [&](TAlignLayout kind) {
        for (TControl* c : ofKind(aligned, kind)) {
            const TBounds& m = c->fMargins;
            const double h = scaledH(c);
            place(c, left + m.Left, bottom - m.Bottom - h, right - left - m.Left - m.Right, h);
            bottom -= m.Top + h + m.Bottom;
        }
    };
    auto leftKind = [&](TAlignLayout kind) {
        for (TControl* c : ofKind(aligned, kind)) {
            const TBounds& m = c->fMargins;
            const double w = scaledW(c);
            place(c, left + m.Left, top + m.Top, w, bottom - top - m.Top - m.Bottom);
            left += m.Left + w + m.Right;
        }
    };
    auto rightKind = [&](TAlignLayout kind) {
        for (TControl* c : ofKind(aligned, kind)) {
            const TBounds& m = c->fMargins;
            const double w = scaledW(c);
            place(c, right - m.Right - w, top + m.Top, w, bottom - top - m.Top - m.Bottom);
            right -= m.Left + w + m.Right;
        }
    };

    topKind(TAlignLayout::MostTop);
    bottomKind(TAlignLayout::MostBottom);
    leftKind(TAlignLayout::MostLeft);
    rightKind(TAlignLayout::MostRight);
    topKind(TAlignLayout::Top);
    bottomKind(TAlignLayout::Bottom);
    leftKind(TAlignLayout::Left);
    rightKind(TAlignLayout::Right);

    for (TControl* c : aligned) {
        const TBounds& m = c->fMargins;
        const double aw = right - left - m.Left - m.Right;
        const double ah = bottom - top - m.Top - m.Bottom;
        switch (c->fAlign) {
        case TAlignLayout::Client:
            place(c, left + m.Left, top + m.Top, aw, ah);
            break;
        case TAlignLayout::Center:
            place(c, left + m.Left + (aw - scaledW(c)) / 2, top + m.Top + (ah - scaledH(c)) / 2,
                  scaledW(c), scaledH(c));
            break;
        case TAlignLayout::HorzCenter:
            place(c, left + m.Left + (aw - scaledW(c)) / 2, top + m.Top, scaledW(c), ah);
            break;
        case TAlignLayout::VertCenter:
            place(c, left + m.Left, top + m.Top + (ah - scaledH(c)) / 2, aw, scaledH(c));
            break;
        default:
            break;
        }
    }
}
