/*
 * Turns frames of touch points into pan, zoom, rotate and double-tap steps. Feed applies a frame's
 * presses, moves and releases in that order to the table of fingers, and the emit methods read
 * that table to fill in the steps. Flags kept between frames tell which gesture is open, so frames
 * must be fed in time order.
 */
#include "platform/gui/gestures.h"

#include <QLineF>
#include <cmath>

namespace {

double distance(const TPointF& a, const TPointF& b)
{
    return QLineF(a, b).length();
}

}

std::vector<TGestureEventInfo> TGestureRecognizer::Feed(const std::vector<TTouchPoint>& points,
                                                        quint64 timestampMs)
{
    std::vector<TGestureEventInfo> out;
    // Presses first, releases last: a frame that lifts one finger and puts
    // another down keeps the gesture going with both seen.
    for (const TTouchPoint& p : points)
        if (p.State == TTouchState::Pressed)
            pressed(p, timestampMs, out);
    // The positions are all updated before anything is emitted, so a frame that moves both fingers
    // gives one zoom and rotate pair measured from the new places. A move of an id that is not in
    // the table is dropped.
    bool anyMove = false;
    for (const TTouchPoint& p : points)
        if (p.State == TTouchState::Moved) {
            const auto it = fFingers.find(p.Id);
            if (it != fFingers.end()) {
                it->second.pos = p.Pos;
                anyMove = true;
            }
        }
    if (anyMove) {
        if (fTwoFinger)
            emitTwoFinger({}, out);
        else if (fFingers.size() == 1)
            moved(TTouchPoint{fFingers.begin()->first, fFingers.begin()->second.pos, TTouchState::Moved},
                  out);
    }
    for (const TTouchPoint& p : points)
        if (p.State == TTouchState::Released)
            released(p, timestampMs, out);
    return out;
}

void TGestureRecognizer::Reset()
{
    // An open gesture is dropped without an End step. The last angle, tap time and tap place keep
    // their old values, as they are written again before they are read.
    fFingers.clear();
    fTwoFinger = fPan = fMultiTouchSequence = fTapCandidate = fHasLastTap = false;
}

void TGestureRecognizer::pressed(const TTouchPoint& p, quint64 t, std::vector<TGestureEventInfo>& out)
{
    fFingers[p.Id] = Finger{p.Pos, p.Pos, t};
    if (fFingers.size() == 1) {
        fTapCandidate = true;
        return;
    }
    fTapCandidate = false;
    fMultiTouchSequence = true;
    if (fPan) {
        emitPan(TGestureFlag::End, out);
        fPan = false;
    }
    if (fFingers.size() == 2 && !fTwoFinger) {
        fTwoFinger = true;
        const auto a = fFingers.begin();
        const auto b = std::next(a);
        // Seeds the reference for twoFingerAngle; without it the begin step could be shifted by
        // whole turns left from an earlier gesture.
        fLastAngle = std::atan2(b->second.pos.y() - a->second.pos.y(),
                                b->second.pos.x() - a->second.pos.x());
        emitTwoFinger(TGestureFlag::Begin, out);
    }
}

void TGestureRecognizer::moved(const TTouchPoint& p, std::vector<TGestureEventInfo>& out)
{
    const Finger& f = fFingers.at(p.Id);
    const double moved = distance(f.start, f.pos);
    if (moved > TapSlop)
        fTapCandidate = false;
    if (fMultiTouchSequence)
        return;
    // The way counts from the start, not from the last place: 5 px and then 10 more in a line open
    // the pan at 15. The return keeps the opening frame to one step.
    if (!fPan && moved >= PanThreshold) {
        fPan = true;
        emitPan(TGestureFlag::Begin, out);
        return;
    }
    if (fPan)
        emitPan({}, out);
}

void TGestureRecognizer::released(const TTouchPoint& p, quint64 t, std::vector<TGestureEventInfo>& out)
{
    const auto it = fFingers.find(p.Id);
    if (it == fFingers.end())
        return;
    it->second.pos = p.Pos;
    // The End steps go out before the erase: with two fingers down, emitTwoFinger would otherwise
    // find only one left and return without a step, as emitPan would with none.
    if (fTwoFinger) {
        emitTwoFinger(TGestureFlag::End, out);
        fTwoFinger = false;
    }
    if (fPan) {
        emitPan(TGestureFlag::End, out);
        fPan = false;
    }
    const Finger finger = it->second;
    fFingers.erase(it);
    if (!fFingers.empty())
        return;
    // The distance is tested again because a release can bring a new place without a Moved point
    // before it.
    const bool tap = fTapCandidate && !fMultiTouchSequence && distance(finger.start, finger.pos) <= TapSlop;
    fTapCandidate = false;
    fMultiTouchSequence = false;
    if (!tap) {
        fHasLastTap = false;
        return;
    }
    // Time runs from release to release: 1050 and 1210 ms are 160 apart and pass. The subtraction
    // is unsigned, so a time before the last tap wraps to a huge value and counts as too late.
    if (fHasLastTap && t - fLastTapTime <= DoubleTapInterval
        && distance(fLastTapPos, finger.pos) <= DoubleTapDistance) {
        TGestureEventInfo info;
        info.GestureID = TGestureID::DoubleTap;
        info.Flags = TGestureFlag::Begin | TGestureFlag::End;
        info.Location = finger.pos;
        info.TapLocation = finger.pos;
        out.push_back(info);
        fHasLastTap = false;
        return;
    }
    fHasLastTap = true;
    fLastTapTime = t;
    fLastTapPos = finger.pos;
}

TPointF TGestureRecognizer::twoFingerCenter() const
{
    const auto a = fFingers.begin();
    const auto b = std::next(a);
    return (a->second.pos + b->second.pos) / 2;
}

double TGestureRecognizer::twoFingerDistance() const
{
    const auto a = fFingers.begin();
    return distance(a->second.pos, std::next(a)->second.pos);
}

double TGestureRecognizer::twoFingerAngle()
{
    const auto a = fFingers.begin();
    const auto b = std::next(a);
    double angle = std::atan2(b->second.pos.y() - a->second.pos.y(), b->second.pos.x() - a->second.pos.x());
    // Keep the angle continuous across the half turn where atan2 wraps.
    while (angle - fLastAngle > M_PI)
        angle -= 2 * M_PI;
    // Loops, because one turn may not be enough: with fLastAngle at 12.6 after two full turns and
    // atan2 giving 0, two additions are needed to reach 12.57.
    while (angle - fLastAngle < -M_PI)
        angle += 2 * M_PI;
    fLastAngle = angle;
    return angle;
}

void TGestureRecognizer::emitTwoFinger(TGestureFlags flags, std::vector<TGestureEventInfo>& out)
{
    if (fFingers.size() < 2)
        return;
    TGestureEventInfo zoom;
    zoom.GestureID = TGestureID::Zoom;
    zoom.Flags = flags;
    zoom.Location = twoFingerCenter();
    zoom.Distance = int(std::lround(twoFingerDistance()));
    out.push_back(zoom);
    TGestureEventInfo rotate = zoom;
    rotate.GestureID = TGestureID::Rotate;
    rotate.Distance = 0;
    rotate.Angle = twoFingerAngle();
    out.push_back(rotate);
}

void TGestureRecognizer::emitPan(TGestureFlags flags, std::vector<TGestureEventInfo>& out)
{
    if (fFingers.empty())
        return;
    const Finger& f = fFingers.begin()->second;
    TGestureEventInfo pan;
    pan.GestureID = TGestureID::Pan;
    pan.Flags = flags;
    pan.Location = f.pos;
    pan.TapLocation = f.start;
    // The straight line from the start, not the length of this step: (100, 100) to (130, 90) is
    // 31.6, rounded to 32.
    pan.Distance = int(std::lround(distance(f.start, f.pos)));
    out.push_back(pan);
}
