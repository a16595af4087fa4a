#pragma once

#include <QString>
#include <cstdint>
#include <exception>
#include <functional>

// The box the main window opens for an exception.
enum class TShowExBox : std::uint8_t {
    None,    // nothing shown; the close procedure runs at once
    Info,    // "msgbox_info", "Information"
    Warning, // "msgbox_warn", "Warning"
    Error,   // "msgbox_error", "Error !", already logged
};

struct TShowExDecision {
    TShowExBox box = TShowExBox::None;
    QString text;
};

// Recognises a laboratory that cannot be reached (the file-transfer
// client's test); empty: no exception counts as one.
using TNetErrorTest = std::function<bool(const std::exception&)>;

// What IMainFrame.ShowEx does before it opens its box, by the kind of the
// exception, first match wins: a cancellation is shown as information when
// it has a message and not at all otherwise, unlogged; a network failure is
// logged with "[NET]" and worded as a lost connection; a customer error is
// shown as a warning, unlogged; anything else is logged at ERROR and shown
// as an error. ProcessShowEnd runs once on every EappBase, as the box is
// built. The text is the exception's message-box text (inner messages only
// in debug mode).
TShowExDecision ShowExPrepare(const std::exception& ex, bool debugMode, const TNetErrorTest& isNetError);

// "Connection to {APP} server not available.\nPlease connect to internet."
QString ShowExNetErrorText();
