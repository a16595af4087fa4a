/*
 * Sorts an exception into a box kind and a text without opening anything itself. ShowExPrepare
 * tries the kinds in a fixed order; the branch that matches calls processShowEnd once, builds the
 * text and writes to the log where its kind asks for it.
 */
#include "order/base/show_ex.h"

#include "foundation/log/log_file.h"
#include "foundation/texts/default_texts.h"
#include "foundation/texts/exceptions.h"
#include "foundation/texts/lang_text.h"

namespace {

QString boxText(const std::exception& ex, bool debugMode)
{
    return TLogFile::exceptionToString(ex, TKVLogDest::MsgBox, debugMode);
}

// The exceptions the main window shows are the handlers' own (never const
// objects), so the hook may change them.
void processShowEnd(const std::exception& ex)
{
    if (auto* app = dynamic_cast<const EappBase*>(&ex))
        const_cast<EappBase*>(app)->ProcessShowEnd();
}

} // namespace

QString ShowExNetErrorText()
{
    return DefaultTexts().txServerNotAvailable.Text();
}

TShowExDecision ShowExPrepare(const std::exception& ex, bool debugMode, const TNetErrorTest& isNetError)
{
    if (auto* cancel = dynamic_cast<const ECancel*>(&ex)) {
        processShowEnd(ex);
        if (cancel->Message().isEmpty())
            return {TShowExBox::None, {}};
        return {TShowExBox::Info, boxText(ex, debugMode)};
    }
    // Calling an empty std::function would throw from inside the error display, so it is tested
    // first. With no test given, a connection failure falls through to the branches below.
    if (isNetError && isNetError(ex)) {
        processShowEnd(ex);
        LogError(QStringLiteral("[NET]"), ex);
        return {TShowExBox::Warning, ShowExNetErrorText()};
    }
    if (dynamic_cast<const EUser*>(&ex)) {
        processShowEnd(ex);
        return {TShowExBox::Warning, boxText(ex, debugMode)};
    }
    LogError(QString(), ex);
    processShowEnd(ex);
    return {TShowExBox::Error, boxText(ex, debugMode)};
}
