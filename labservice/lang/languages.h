#pragma once

#include "foundation/lists/owner_list.h"
#include "labservice/contract/records.h"
#include "xml/serializer/xml_serializable.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Where a click on a language button is reported.
class ILanguageNotif
{
public:
    virtual ~ILanguageNotif() = default;
    virtual void LanguageChosen(const QString& isoCode) = 0;
};

class TControl; // the GUI layer's control

// The GUI layer's language buttons: one per (code, display name), in order,
// inside popLang; a click passes the button's code to onChosen. The GUI layer
// installs them (its BuildPopupLangTextChoice and ClearPopupLangText); this
// layer only says which languages and what a click does.
struct TLangButtonsHooks
{
    std::function<void(TControl* popLang, const QList<QPair<QString, QString>>& choices,
                       std::function<void(const QString& isoCode)> onChosen)>
        build;
    std::function<void(TControl* popLang)> clear;
};

// The languages the station offers, in display order: stored as
// "lang_choices.xml" in the cache folder, seeded from the built-in list and
// replaced by the laboratory's.
class TLanguages : public TXMLSerializable
{
    LC_RTTI_CLASS(TLanguages, TXMLSerializable)

public:
    TLanguages();
    ~TLanguages() override;

    // The choices, loaded first when there are none.
    const TOwnerList<LangChoice2>& getLanguages();
    // From the list file, else its built-in copy, else the fallback list;
    // never leaves the list empty.
    void LoadChoices();
    // Writes the built-in list to the list path + "res".
    bool ExtractChoicesFromRes();
    void AddChoice(const QString& isoCode, const QString& displayName);
    // Never raises: a failure is logged.
    void loadFromXmlFile(const QString& fpath, bool bRes);
    void saveToXmlFile(const QString& fpath);
    // Never raises: a failure is logged.
    void languagesListSave();
    // The laboratory's answer: choices whose code cannot name a dictionary
    // file are left out; an answer with none left changes nothing.
    void languagesListUpdate(ArrayOfLangChoice arr);

    static bool isLanguagesListToUpdate();
    static void setLanguagesListToUpdate(bool val);
    static void setLanguagesListPath(const QString& fpath);
    static QString getLanguagesListPath();

    // One button per language through the installed hooks; raises when the
    // GUI layer has installed none. The buttons call back into this object:
    // its owner clears them before it ends.
    void BuildPopupLangTextChoice(TControl* popLang);
    void ClearPopupLangText(TControl* popLang);
    void BtnLangClick(const QString& tagText);
    static void SetLangButtonsHooks(TLangButtonsHooks hooks);

    // Set and cleared by the owner; not owned.
    ILanguageNotif* LangNotif = nullptr;

    // The published array: read sharing the choices, written taking them over.
    std::vector<LangChoice2*> Choices() const;
    void SetChoices(std::vector<std::unique_ptr<LangChoice2>> choices);

private:
    std::unique_ptr<TOwnerList<LangChoice2>> fItems;
};
