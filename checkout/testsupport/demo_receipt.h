#pragma once

#include "checkout/receipt/receipt.h"
#include "checkout/testsupport/checkout_test_frame.h"

#include <vector>

// A receipt that keeps every text and bar code its layout draws, with the
// font of each text.
class TTracedReceipt : public TReceipt
{
public:
    struct TText {
        TRectF box;
        QString text;
        float size;
        bool bold;
    };
    using TReceipt::TReceipt;

    std::vector<TText> texts;
    std::vector<std::pair<TRectF, QString>> barCodes;

    // The first text drawn equal to `text`, or null.
    const TText* Find(const QString& text) const
    {
        for (const TText& t : texts)
            if (t.text == text)
                return &t;
        return nullptr;
    }

protected:
    void textDrawn(const TRectF& box, const QString& text, const TFont& font) override
    {
        texts.push_back({box, text, font.Size, font.Style.testFlag(TFontStyle::Bold)});
    }
    void barCodeDrawn(const TRectF& box, const QString& number) override { barCodes.emplace_back(box, number); }
};

// The demonstration order's receipt: lab prints with the disc and index
// options, station prints, a photo book and a copy to USB, each section
// numbered, express delivery, a named customer, at a fixed date and time.
inline void FillDemonstrationReceipt(TCheckoutTestFrame& main, TReceipt& receipt)
{
    main.order.SetConsumerName(QStringLiteral("Ada Lovelace"));
    main.order.SetConsumerPhone(QStringLiteral("06 12 34 56 78"));
    main.order.SetComments(QStringLiteral("Please call when ready"));
    receipt.Setdate(QStringLiteral("Tuesday 5 March 2024"));
    receipt.Sethour(QStringLiteral("10:00:00"));
    TProductPrice p = TCheckoutTestFrame::Money(0.50);
    receipt.AddItem(&main.labFormat, QStringLiteral("Print 10x15 glossy"), p, 2);
    p = TCheckoutTestFrame::Money(1.20);
    receipt.AddItem(&main.labFormat2, QStringLiteral("Print 13x18 matt"), p, 1);
    p = TCheckoutTestFrame::Money(0.80);
    receipt.AddItem(&main.stationFormat, QStringLiteral("Kiosk print 10x15"), p, 3);
    TAlbumProduct* book = main.AddAlbum(QStringLiteral("Holiday book"));
    p = TCheckoutTestFrame::Money(25);
    receipt.AddItem(book, QStringLiteral("Photo book 20x20, 24 pages"), p, 1, false);
    TMediaSaveProduct* usb = main.AddMediaSave(QStringLiteral("USB copy"));
    p = TCheckoutTestFrame::Money(3);
    receipt.AddItem(usb, QStringLiteral("Copy to USB stick"), p, 1, true);
    receipt.SetcdBurnCosts(TMoney::FromUnits(5));
    receipt.SetindexCosts(TMoney::FromUnits(2));
    receipt.SetexpressCosts(TMoney::FromUnits(3));
    receipt.getPrintOrder()->Setnumber(QStringLiteral("K-1001"));
    receipt.getDirectPrintOrder()->Setnumber(QStringLiteral("L-0042"));
    receipt.getOrderByProduct(book)->Setnumber(QStringLiteral("A-77"));
    receipt.getOrderByProduct(usb)->Setnumber(QStringLiteral("M-5"));
}
