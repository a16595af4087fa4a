#pragma once

#include "labservice/contract/records.h"
#include "labservice/soap/soap_codec.h"
#include "xml/dom.h"

#include <QString>

// The simulator's shop files: XML documents read with the station's document
// builder. Record collections are an "ArrayOfR" element of the data-contract
// namespace holding one "R" element per record, in the contract's own form.
namespace LabShopFiles {

// Raises std::runtime_error naming the file when it cannot be read.
TqrxRef<TqrxDOMDocument> Load(const QString& path);
// Written beside and renamed into place.
void Save(const QString& path, TqrxDOMDocument* doc);

std::vector<std::unique_ptr<TRttiObject>> LoadRecords(const QString& path, const TRttiClass& cls);
void SaveRecords(const QString& path, const TRttiClass& cls, const std::vector<const TRttiObject*>& records);

template <class R>
TRecordArray<R> Load(const QString& path)
{
    return SoapResultAs<TRecordArray<R>>(LoadRecords(path, R::StaticClass()));
}

template <class R>
void Save(const QString& path, const TRecordArray<R>& records)
{
    std::vector<const TRttiObject*> items;
    for (const auto& r : records)
        items.push_back(r.get());
    SaveRecords(path, R::StaticClass(), items);
}

// A copy made through the contract's XML form: only specified fields travel.
std::unique_ptr<TRttiObject> CloneRecord(const TRttiObject& record);
template <class R>
std::unique_ptr<R> Clone(const R& record)
{
    return SoapResultAs<std::unique_ptr<R>>(CloneRecord(record));
}
// Stores every specified field of `changes` into `target`, nested records and
// arrays replaced whole; the fields named in `kept` are left as they are.
void MergeRecord(const TRttiObject& changes, TRttiObject& target, const QStringList& kept = {});

} // namespace LabShopFiles
