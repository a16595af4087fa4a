/*
 * Checks how the catalogue lists find records, what they raise on a miss and who owns the records.
 * One template runs the same lookups over the lists that differ only in record, key and message.
 * Lists with rules of their own get separate tests: channels with their zero, print formats with
 * their extra searches, and media saves with their class check and two ways of taking an array.
 */
#include "order/catalogue/catalogue_lists.h"

#include "foundation/tools/testsupport/message_of.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// For each list class: how to set the looked-up key on its record, and the
// text byId raises.
template <class List, class Record>
void checkLookups(void (Record::*setKey)(qint32), const char* notFound, bool hasFindById)
{
    // Many list classes share this body, so the trace names the failing one by its message.
    SCOPED_TRACE(notFound);
    const QString text = QString::fromLatin1(notFound);
    {
        List empty;
        EXPECT_EQ(MessageOf([&] { empty.byId(1); }), text);
    }
    List list;
    EXPECT_TRUE(list.OwnsObjects());
    // Hands ownership to the list and answers the raw pointer, so that later checks can compare
    // identity; two records with key 7 could not be told apart by their key.
    auto add = [&](qint32 key) {
        auto r = std::make_unique<Record>();
        (r.get()->*setKey)(key);
        Record* raw = r.get();
        list.Add(std::move(r));
        return raw;
    };
    add(4);
    Record* first7 = add(7);
    add(7);
    // A null entry at the end makes the search for 5 below walk over it: keys 4, 7 and 7 do not
    // match, the null is skipped, and only then does byId raise.
    list.Add(nullptr);
    EXPECT_EQ(list.byId(7), first7) << "the first of equal keys";
    EXPECT_EQ(MessageOf([&] { list.byId(5); }), text);
    // The requires test is settled for each list class at compile time, so a list without findById
    // still compiles and takes the else branch. The flag from the caller then catches a list that
    // gained or lost the method.
    if constexpr (requires { list.findById(7); }) {
        EXPECT_TRUE(hasFindById);
        EXPECT_EQ(list.findById(7), first7);
        EXPECT_EQ(list.findById(5), nullptr);
    } else {
        EXPECT_FALSE(hasFindById);
    }
}

// R is the record class, so the same helper makes plain print formats and media saves.
template <class R>
std::unique_ptr<R> tirage(qint32 id, qint32 channel, qint32 visual)
{
    auto t = std::make_unique<R>();
    t->SetId(id);
    t->SetChannel(channel);
    t->SetIdImageTirage(visual);
    return t;
}

} // namespace

// The lists passed with false are those declared through LC_RECORD_LIST_BYID_ONLY. The setter
// given must write the same field as the list's key getter, or no lookup would match.
TEST(CatalogueLists, EveryListFindsTheFirstRecordOfItsKeyAndNamesWhatIsMissing)
{
    checkLookups<TAdresseList>(&Adresse2::SetId, "Adresse not found", true);
    checkLookups<THistoConsoCommandeList>(&HistoConsoCommande2::SetId, "History of consumer order not found", false);
    checkLookups<TTirageVisualList>(&ImageTirage2::SetId, "Tirage Visual not found", false);
    checkLookups<TTemplateVandrelList>(&KZTtemplateVandrel2::SetId, "Vandrel template not found", true);
    checkLookups<TPhotographerAlbumList>(&AlbumPhotographe2::SetAlbumPhotographeId, "Photographe album not found", true);
    checkLookups<TAlbumPriceList>(&PrixAlbum2::SetPrixId, "Album price not found", false);
    checkLookups<TAlbumCoverList>(&Couverture2::SetId, "Album cover not found", true);
    checkLookups<TMaterColorList>(&CouleurMatiere2::SetId, "Material color cover not found", true);
    checkLookups<TBackgroundRangeList>(&GammeFond2::SetId, "Album background range not found", true);
    checkLookups<TAlbumBackgroundList>(&FondAlbum2::SetId, "Album background color not found", true);
    checkLookups<TTemplateCalendarList>(&TemplateCalendrier2::SetId, "TemplateCalendrier2 not found", true);
    checkLookups<TProductGroupList>(&GroupeProduitPhotographe2::SetNumeroRessource,
                                    "GroupeProduitPhotographe2 not found", true);
    checkLookups<TTirageList>(&Tirage2::SetId, "Tirage not found", true);
}

// A record whose key field is `key` and whose other id field is `other`:
// only the key finds it.
template <class List, class Record, class Holder>
void expectOnlyTheKeyFinds(void (Record::*setKey)(qint32), void (Holder::*setOther)(qint32))
{
    // The two fields get different values, 70 for the key and 3 for the other, so a list keyed on
    // the wrong field would fail both expectations.
    List list;
    auto r = std::make_unique<Record>();
    (r.get()->*setOther)(3);
    (r.get()->*setKey)(70);
    list.Add(std::move(r));
    EXPECT_NE(list.findById(70), nullptr);
    EXPECT_EQ(list.findById(3), nullptr);
}

TEST(CatalogueLists, KeysAreTheNamedFieldsNotTheRecordId)
{
    expectOnlyTheKeyFinds<TPhotographerAlbumList>(&AlbumPhotographe2::SetAlbumPhotographeId,
                                                  &AlbumPhotographe2::SetAlbumVandrelId);
    expectOnlyTheKeyFinds<TProductGroupList>(&GroupeProduitPhotographe2::SetNumeroRessource,
                                             &GroupeProduitPhotographe2::SetPositionAffichage);
    expectOnlyTheKeyFinds<TChannelList>(&Channel2::SetNumero, &Channel2::SetId);
}

TEST(CatalogueLists, ChannelsAreFoundByNumberAndZeroMeansNone)
{
    TChannelList channels;
    auto c = std::make_unique<Channel2>();
    c->SetId(3);
    c->SetNumero(7);
    Channel2* seven = c.get();
    channels.Add(std::move(c));
    // A record numbered 0 is really in the list, so the null from byId(0) below shows that the id
    // is turned away before the search, which would have found it.
    auto zero = std::make_unique<Channel2>();
    zero->SetNumero(0);
    channels.Add(std::move(zero));

    EXPECT_EQ(channels.findById(7), seven);
    EXPECT_EQ(channels.findById(3), nullptr);
    EXPECT_EQ(channels.byId(7), seven);
    EXPECT_EQ(channels.byId(0), nullptr) << "0 answers none without searching";
    // Here 3 is the Id of the stored channel, not its number, so it counts as missing.
    EXPECT_EQ(MessageOf([&] { channels.byId(3); }), QStringLiteral("Channel not found"));
    TChannelList empty;
    EXPECT_EQ(empty.byId(0), nullptr);
}

TEST(CatalogueLists, PrintFormatsByChannelAndPicture)
{
    TTirageList formats;
    // Formats 2 and 3 share channel 6 and visual 200, so the expected Id 2 shows that the first in
    // list order wins.
    formats.Add(tirage<Tirage2>(1, 5, 100));
    formats.Add(tirage<Tirage2>(2, 6, 200));
    formats.Add(tirage<Tirage2>(3, 6, 200));
    EXPECT_EQ(formats.findByChannelId(6)->Id(), 2);
    EXPECT_EQ(formats.findByVisualId(200)->Id(), 2);
    EXPECT_EQ(formats.findByVisualId(100)->Id(), 1);
    EXPECT_EQ(formats.findByChannelId(9), nullptr);
    EXPECT_EQ(formats.findByVisualId(5), nullptr);
}

TEST(CatalogueLists, MediaSaveListViewsOrTakesOverTheArray)
{
    ArrayOfProductMediaSave arr;
    arr.push_back(tirage<ProductMediaSave2>(10, 2, 0));
    arr.push_back(tirage<ProductMediaSave2>(11, 3, 0));
    ProductMediaSave2* second = arr[1].get();
    {
        // The array is passed as an lvalue, which picks the constructor that only refers to the
        // records. The inner block ends the view's life before the array is looked at again.
        TMediaSaveList view(arr);
        EXPECT_FALSE(view.OwnsObjects());
        ASSERT_EQ(view.Count(), 2);
        EXPECT_EQ(view.findById(11), second);
        EXPECT_EQ(view.byId(11), second);
        EXPECT_EQ(view.findByChannelId(3), second);
        EXPECT_EQ(view.findById(12), nullptr);
        EXPECT_EQ(view.findByChannelId(9), nullptr);
        EXPECT_EQ(MessageOf([&] { view.byId(12); }), QStringLiteral("Media save not found"));
    }
    ASSERT_EQ(arr.size(), 2u) << "a view leaves the records to the array";
    EXPECT_EQ(arr[1]->Id(), 11);

    TMediaSaveList owner(std::move(arr));
    EXPECT_TRUE(owner.OwnsObjects());
    // Reading the array after the move is deliberate: the constructor promises to leave it empty,
    // and the record keeps its address under the new owner.
    EXPECT_TRUE(arr.empty());
    EXPECT_EQ(owner.byId(11), second);
}

TEST(CatalogueLists, MediaSaveListRefusesAPlainPrintFormat)
{
    TMediaSaveList list;
    // Both records are on channel 4 with the plain one first. The search stops at record 20 and
    // the cast raises; it does not go on to record 21, which would have passed.
    list.Add(tirage<Tirage2>(20, 4, 0));
    list.Add(tirage<ProductMediaSave2>(21, 4, 0));
    EXPECT_THROW(list.findById(20), EInvalidCast);
    EXPECT_THROW(list.findByChannelId(4), EInvalidCast) << "the first of channel 4 is a plain format";
    EXPECT_EQ(list.findById(21)->Id(), 21);
}

TEST(CatalogueLists, AddressExist)
{
    TAdresseList addresses;
    auto a = std::make_unique<Adresse2>();
    // A negative id is an ordinary key here, and 0 gets no special treatment as it does for
    // channels.
    a->SetId(-1);
    addresses.Add(std::move(a));
    EXPECT_TRUE(addresses.AddressExist(-1));
    EXPECT_FALSE(addresses.AddressExist(0));
}
