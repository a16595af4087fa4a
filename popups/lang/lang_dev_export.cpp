/*
 * Collects the source texts the interface uses and builds from them a dictionary in which each
 * text is its own translation. Collecting puts a recording hook in place of the translation
 * procedure, then retranslates the window, the styles and the constants; the hook notes the source
 * and hands the shown text back unchanged. The resulting list suits MakeDevLangDico, which drops
 * what needs no entry, passes the rest through CheckDevLangEntry and raises once at the end. The
 * hook is global while collecting runs, so no other translation may happen meanwhile.
 */
#include "popups/lang/lang_dev_export.h"

#include "foundation/texts/exceptions.h"
#include "foundation/texts/lang_text.h"
#include "foundation/texts/translate_hook.h"
#include "labservice/contract/records.h"
#include "labservice/lang/lang_apply.h"
#include "labservice/lang/lang_tools.h"
#include "platform/gui/control.h"
#include "platform/gui/styled/style_book.h"
#include "platform/gui/styled/styled_control.h"
#include "platform/gui/translation.h"

#include <algorithm>
#include <memory>

namespace {

// Besides letters, digits and these, a character could not be typed back by
// the laboratory's translators' tools.
bool allowedInDevLang(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
        return true;
    // The degree and section signs are the only accepted characters outside ASCII; an accented
    // letter is refused.
    if (u == 0x00B0 || u == 0x00A7)
        return true;
    static const QString others = QStringLiteral("\n\r \"!%&'()*+,-./:;<=>?[_{}");
    return others.contains(c);
}

} // namespace

QStringList CollectInterfaceTexts(TComponent* window)
{
    QStringList texts;
    QSet<QString> seen;
    bool controls = true;
    const auto collect = [&](const QString& shown) {
        // Duplicates are judged on the source, since different shown texts can lead back to the
        // same one.
        const QString source = TLangApply::SourceOf(shown);
        // A control's signs, arrows and amounts: nothing in them to translate.
        if (controls && std::none_of(source.begin(), source.end(), [](QChar c) { return c.isLetter(); }))
            return shown;
        if (!seen.contains(source)) {
            seen.insert(source);
            texts << source;
        }
        return shown;
    };
    // The hook refers to the locals above. Declared after them, this object is destroyed first and
    // removes the hook on every way out, an exception included.
    struct TRestore {
        ~TRestore() { SetTranslateProc(nullptr); }
    } restore;
    SetTranslateProc(collect);
    if (window) {
        RetranslateTree(window);
        // A control shows its text through its style's text part, which a
        // popup's hidden controls do not have until first shown.
        window->ForEachInTree([](TComponent* c) {
            if (auto* ctl = dynamic_cast<TTextControl*>(c); ctl && !ctl->Text().isEmpty())
                TranslateControlText(*ctl, ctl->Text());
        });
    }
    const TStyleBook& book = TStyleBook::Default();
    for (const QString& name : book.StyleNames()) {
        std::unique_ptr<TControl> style(book.CreateStyle(name, nullptr));
        if (style)
            RetranslateTree(style.get());
    }
    // Constants are kept even without a letter. One skipped earlier as a control's sign can still
    // enter here, as it was never put in `seen`.
    controls = false;
    TLangTextBase::CollectConstTranslate();
    return texts;
}

QString CheckDevLangEntry(const QString& text, QHash<QString, QString>& seen)
{
    QString lines;
    for (const QChar c : text)
        if (!allowedInDevLang(c))
            lines += QStringLiteral("\n- [") + text + QStringLiteral("]: invalid character '") + c + u'\'';
    // After "Cancel", the text "CANCEL" finds the same key with another value and gets a line; the
    // first spelling stays the reference.
    const QString upper = text.toUpper();
    const auto it = seen.constFind(upper);
    if (it == seen.constEnd())
        seen.insert(upper, text);
    else if (it.value() != text)
        lines += QStringLiteral("\n- [") + text + QStringLiteral("]: found with another character case: [") +
                 it.value() + u']';
    return lines;
}

std::unique_ptr<LangDico2> MakeDevLangDico(const QStringList& texts, const QSet<QString>& commonSources,
                                           const QString& isoCode)
{
    auto dico = std::make_unique<LangDico2>();
    dico->SetIsoCode(isoCode);
    QHash<QString, QString> seen;
    QString errors;
    for (const QString& text : texts) {
        if (text.isEmpty() || commonSources.contains(text) || text.startsWith(QLatin1String("Common.")))
            continue;
        // Refusals pile up over the whole list, so a single exception names them all.
        errors += CheckDevLangEntry(text, seen);
        auto item = std::make_unique<Translation2>();
        item->SetInitialString(text);
        item->SetTranslatedString(text);
        TLangTools::AddTranslation(*dico, std::move(item));
    }
    if (!errors.isEmpty())
        throw Exception(QStringLiteral("Some translation entries are invalid :") + errors);
    return dico;
}
