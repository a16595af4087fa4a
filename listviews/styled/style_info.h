#pragma once

#include "platform/graphics/graphic_types.h"
#include "xml/serializer/xml_serializable.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TControl;
class TXMLSerializer;

// Content margins of a style: Left, Top, Right, Bottom stand in the rect's
// left(), top(), right(), bottom(). All zero means "not known".
TRectF StyleMargins(float left, float top, float right, float bottom);
bool SameStyleMargins(const TRectF& a, const TRectF& b);

// Style id -> margins.
using TStyleInfoTable = std::map<QString, TRectF>;

// One entry of the style-information file.
class TStyleInfoMargins : public TXMLSerializable
{
    LC_RTTI_CLASS(TStyleInfoMargins, TXMLSerializable)
public:
    TStyleInfoMargins() = default;
    TStyleInfoMargins(const QString& id, const TRectF& rect) : fId(id), fRect(rect) {}

    const QString& Id() const { return fId; }
    void SetId(const QString& id) { fId = id; }
    // "left;top;right;bottom", shortest form with ".".
    QString RectStr() const;
    // Raises on a text that is not four numbers; margins out of range are
    // logged and read as all zero.
    void SetRectStr(const QString& text);
    const TRectF& Rect() const { return fRect; }
    void SetRect(const TRectF& r) { fRect = r; }

    // Outside -50 .. 200.
    static bool InvalidMargin(double val);

private:
    QString fId;
    TRectF fRect;
};

// The style-information file's object: every entry of the table.
class TStyleInfo : public TXMLSerializable
{
    LC_RTTI_CLASS(TStyleInfo, TXMLSerializable)
public:
    std::vector<TStyleInfoMargins*> Margins() const;
    void SetMargins(std::vector<std::unique_ptr<TStyleInfoMargins>> margins);
    const std::vector<std::unique_ptr<TStyleInfoMargins>>& MarginsList() const { return fLst; }
    void Add(std::unique_ptr<TStyleInfoMargins> m) { fLst.push_back(std::move(m)); }

    // The first entry of that id (case counts), or null.
    TStyleInfoMargins* findById(const QString& id) const;
    // Raises EListError on a duplicate id.
    TStyleInfoTable ToDico() const;
    void FromDico(const TStyleInfoTable& dico);

    // Null when there is no file; raises when it does not load.
    static std::unique_ptr<TStyleInfo> LoadFromXmlFile(const QString& path);
    void SaveToXmlFile(const QString& path) const;
    static void XmlClassesRegister(TXMLSerializer& s);

private:
    std::vector<std::unique_ptr<TStyleInfoMargins>> fLst;
};

// The process-wide table of margins (main thread only): loaded from the
// style-information file at the window's creation, grown by measurements,
// saved by the backup while changed.
class TGlobalStyleInfo
{
public:
    // All zero when the table is absent or lacks the id.
    static TRectF Get(const QString& styleid);
    // Writes and marks changed unless it already holds equal margins.
    static void Set(const QString& styleid, const TRectF& rect);
    static bool Exists();
    static bool Contains(const QString& styleid);
    static bool Changed();
    static const QString& FilePath();

    // Never raises: a failed load is logged and leaves the table absent
    // when the file was read.
    static void LoadFromFile(const QString& path);
    static void SaveToFile(const QString& path);
    // Saves to the remembered path while changed; a failure is logged and
    // the table stays changed for the next try.
    static void Save();
    // Back to the start of a run (tests, shutdown).
    static void Reset();

    // Margins of contained inside container, stored under styleId.
    static TRectF MemorizeContentMargins(const QString& styleId, TControl* container, TControl* contained);
    // A rect of src's local coordinates in dst's.
    static TRectF RectCtrlToCtrl(const TControl* src, const TControl* dst, const TRectF& rect);
    // The margins of contained's local rect inside container's.
    static TRectF MeasureContentMargins(const TControl* container, const TControl* contained);
};

// A list's own table over the process-wide one. relayout runs when stored
// margins really change (the list sizes every element again).
class TListStyleInfo
{
public:
    explicit TListStyleInfo(std::function<void()> relayout) : fRelayout(std::move(relayout)) {}

    TRectF getStyleInfo(const QString& styleid);
    void setStyleInfo(const QString& styleid, const TRectF& rect);
    bool Contains(const QString& styleid) const { return fTable.count(styleid) != 0; }

private:
    std::function<void()> fRelayout;
    TStyleInfoTable fTable;
};
