#pragma once

#include <memory>
#include <vector>

// What the catalogue parts' array properties are: views of their owning
// lists for the serializer, rebuilt whole when read back.
namespace CatalogueListProps {

template <class R, class L>
std::vector<R*> itemsOf(const std::unique_ptr<L>& list)
{
    if (!list)
        return {};
    std::vector<R*> out;
    for (auto* item : *list)
        out.push_back(static_cast<R*>(item));
    return out;
}

template <class L, class R>
std::unique_ptr<L> listOf(std::vector<std::unique_ptr<R>> items)
{
    auto list = std::make_unique<L>(true);
    for (auto& item : items)
        if (item)
            list->Add(std::move(item));
    return list;
}

} // namespace CatalogueListProps
