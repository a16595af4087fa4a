#pragma once

#include "foundation/texts/format.h"

#include <QString>
#include <QStringList>

// A translatable text constant. Every instance registers itself in one
// process-wide registry that owns it, so a language change re-translates all
// texts in place; nobody else deletes a text. Text() may be read from any
// thread, also while a language is applied: a reader sees the old or the new
// text, never a mix.
class TLangTextBase
{
public:
    virtual ~TLangTextBase();
    TLangTextBase(const TLangTextBase&) = delete;
    TLangTextBase& operator=(const TLangTextBase&) = delete;

    static void CollectConstTranslate();
    static void CollectConstDestroy();
    // Formats; on a format error logs at ERROR and returns txt unformatted.
    static QString Format(const QString& txt, TFormatArgs args);

protected:
    TLangTextBase();
    // A pass over every text: each computes its new content, then all of
    // them take it at once, under one lock.
    virtual void OnCollectTranslate() = 0;
    virtual void OnCollectCommit() = 0;
};

class TLangText : public TLangTextBase
{
public:
    // Creates and registers a text; the registry owns the result.
    static TLangText& Create(const QString& textToTranslate);
    ~TLangText() override;

    QString Text() const;
    QString Text(TFormatArgs args) const;

protected:
    explicit TLangText(const QString& textToTranslate);
    void OnCollectTranslate() override;
    void OnCollectCommit() override;

private:
    friend class TLangTextBase;
    struct Impl;
    Impl* d;
};

class TLangTextArray : public TLangTextBase
{
public:
    static TLangTextArray& Create(const QString& textToTranslateMask, int minId, int maxId);
    ~TLangTextArray() override;

    QString Text(int id) const;
    QString Text(int id, TFormatArgs args) const;
    int MinId() const;
    int MaxId() const;
    int MaxMaxId() const;

protected:
    TLangTextArray(const QString& textToTranslateMask, int minId, int maxId);
    void OnCollectTranslate() override;
    void OnCollectCommit() override;

private:
    struct Impl;
    Impl* d;
};
