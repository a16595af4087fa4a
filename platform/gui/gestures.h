#pragma once

#include "platform/gui/gui_events.h"

#include <map>
#include <vector>

enum class TTouchState { Pressed, Moved, Stationary, Released };

struct TTouchPoint
{
    int Id = 0;
    TPointF Pos; // form coordinates
    TTouchState State = TTouchState::Moved;
};

// Turns touch points into gesture steps: pan (one finger moved past a
// threshold), zoom and rotate (two fingers, as a begin, moves and an end) and
// double tap (two short taps close in time and place). Times come with the
// events, so the recognizer needs no clock of its own.
class TGestureRecognizer
{
public:
    static constexpr double PanThreshold = 10;      // px moved before a pan starts
    static constexpr double TapSlop = 10;           // px a tap may move
    static constexpr quint64 DoubleTapInterval = 500; // ms between the two taps
    static constexpr double DoubleTapDistance = 30;  // px between the two taps

    std::vector<TGestureEventInfo> Feed(const std::vector<TTouchPoint>& points, quint64 timestampMs);
    void Reset();
    int FingerCount() const { return int(fFingers.size()); }

private:
    struct Finger
    {
        TPointF start;
        TPointF pos;
        quint64 startTime = 0;
    };

    void pressed(const TTouchPoint& p, quint64 t, std::vector<TGestureEventInfo>& out);
    void moved(const TTouchPoint& p, std::vector<TGestureEventInfo>& out);
    void released(const TTouchPoint& p, quint64 t, std::vector<TGestureEventInfo>& out);
    void emitTwoFinger(TGestureFlags flags, std::vector<TGestureEventInfo>& out);
    void emitPan(TGestureFlags flags, std::vector<TGestureEventInfo>& out);
    TPointF twoFingerCenter() const;
    double twoFingerDistance() const;
    double twoFingerAngle();

    std::map<int, Finger> fFingers;
    bool fTwoFinger = false;
    bool fPan = false;
    bool fMultiTouchSequence = false; // a second finger came: no tap, no pan until all are up
    bool fTapCandidate = false;
    double fLastAngle = 0;
    bool fHasLastTap = false;
    quint64 fLastTapTime = 0;
    TPointF fLastTapPos;
};
