#pragma once

#include "foundation/texts/lang_text.h"

// The station's built-in English texts. Each is its own object, created once
// at start-up in this order and owned by the text registry; a reader uses
// the entry it was written against and asks it for its current text each time
// it shows it. The English text is also the dictionary key, so it is data:
// never reword one without the dictionaries.
struct TDefaultTexts
{
    const TLangText& txNoImageFound; // No image found
    const TLangText& txSelectFolderWithImages; // Please select a folder containing images
    const TLangText& txNoImageForAutoFill; // No image found for autoFill function
    const TLangText& txPageNumber; // Page %0:d
    const TLangText& txLoadingImages; // Loading images, please wait...
    const TLangText& txConfirmDeleteFrame; // Are you sure you want to delete this frame?
    const TLangText& txExpressFees; // Fees : +%s
    const TLangText& txReplaceDefaultText; // Replace this default text with yours.
    const TLangText& txLoading; // Loading...
    const TLangText& txLoadError; // Load error !
    const TLangText& txPacks; // %d packs
    const TLangText& txFromPrice; // From %s
    const TLangText& txFromToPrice; // From %s to %s
    const TLangText& txCheckoutAddMedia; // Checkout
    const TLangText& txPageOfPages; // Page %d / %d
    const TLangText& txMoreSizes; // More Sizes
    const TLangText& txPrevious; // Previous
    const TLangText& txNext; // Next
    const TLangText& txJanuary; // January
    const TLangText& txFebruary; // February
    const TLangText& txMarch; // March
    const TLangText& txApril; // April
    const TLangText& txMay; // May
    const TLangText& txJune; // June
    const TLangText& txJuly; // July
    const TLangText& txAugust; // August
    const TLangText& txSeptember; // September
    const TLangText& txOctober; // October
    const TLangText& txNovember; // November
    const TLangText& txDecember; // December
    const TLangText& txDateFormatDdMmYyyy; // dd/mm/yyyy
    const TLangText& txTranslationsNotYetAvailable; // Translations are not yet available for language "%s". / P...
    const TLangText& txNoTranslationFound; // No translation found for language "%s". / Please connect ...
    const TLangText& txFileNotFound; // File '%s' not found
    const TLangText& txUpdateApp; // Update {APP}
    const TLangText& txExitApp; // Exit {APP}
    const TLangText& txFullscreen; // Fullscreen
    const TLangText& txMyAccount; // My Account
    const TLangText& txZoomIn; // Zoom in
    const TLangText& txZoomOut; // Zoom out
    const TLangText& txTermsOfService; // Terms of service
    const TLangText& txTermsOfSales; // Terms of sales
    const TLangText& txPricesFile; // Prices file
    const TLangText& txPrivacyPolicyHelp; // Privacy Policy
    const TLangText& txConnectionWithServerFailed; // Connection with server failed!
    const TLangText& txDownloadingNewVersion; // Downloading new version. Please wait...
    const TLangText& txSearchingForUpdate; // Searching for update. Please wait...
    const TLangText& txNewVersionAvailable; // A new version of {APP} is available. / Click on 'Update' ...
    const TLangText& txUpdate; // Update
    const TLangText& txVersionUpToDate; // Your version of {APP} is up to date. / (Version available...
    const TLangText& txRetryUpdate; // Retry
    const TLangText& txUpdateFailed; // The update process has failed. / Click on 'Retry' button ...
    const TLangText& txConnecting; // Connecting...
    const TLangText& txRemainingTime; // Remaining Time
    const TLangText& txTransferRate; // Transfer rate
    const TLangText& txInsertNewCdDvd; // Please insert a new CD/DVD. / Click on "Start burn" when ...
    const TLangText& txInsertNewMedia; // Please insert a new %0:s. / Click on "Start burn" when %0...
    const TLangText& txImpossibleWriteMedia; // Impossible to write on this media. / Please insert a new ...
    const TLangText& txWaitImageCreation; // Please wait  / Image creation is in progress...
    const TLangText& txConfirmCancelBurning; // Do you really want to cancel burning ?
    const TLangText& txCancelBurn; // Cancel
    const TLangText& txRetryBurn; // Retry
    const TLangText& txBurnError; // An error occured during burn process
    const TLangText& txValidatingMedia; // validating media
    const TLangText& txFormattingMedia; // formatting media
    const TLangText& txInitializingHardware; // initializing hardware
    const TLangText& txCalibratingPower; // calibrating power
    const TLangText& txWritingData; // writing data
    const TLangText& txFinalization; // finalization
    const TLangText& txCompleted; // Completed
    const TLangText& txVerifyingData; // verifying data
    const TLangText& txWaitBurnProcess; // Please wait  / Burn process is in progress...
    const TLangText& txMediaNotExpectedType; // The inserted media (%1:s) is not of the type expected (%0...
    const TLangText& txMediaNotBlank; // The inserted %0:s is not blank. / Please insert a new bla...
    const TLangText& txShippingFees; // Shipping Fees
    const TLangText& txHandlingFees; // Handling Fees
    const TLangText& txDiscReceipt; // Disc
    const TLangText& txIndexReceipt; // Index
    const TLangText& txExpressDevelopmentCosts; // Express development costs
    const TLangText& txSubTotal; // Sub-total
    const TLangText& txTotal; // Total
    const TLangText& txInclusiveTax; // (Inclusive tax %0:.2f%%)
    const TLangText& txTax; // Tax    %0:.2f%%
    const TLangText& txReceiptTotal; // Receipt Total
    const TLangText& txAskCdPrice; // Do you want a CD? (Price: %0:s)
    const TLangText& txAskIndexPrice; // Do you want an index? (Price: %0:s)
    const TLangText& txPackBalance; // Pack balance
    const TLangText& txWidthVariableLength; // %s width, variable length
    const TLangText& txWidth; // %s width
    const TLangText& txMrMs; // Mr./Ms.%s
    const TLangText& txReceiveShop; // **** Receive Shop ****
    const TLangText& txMultipleStorageMediaCharge; // When there are multiple storage media, extra charge will ...
    const TLangText& txNew; // New
    const TLangText& txCheckoutRecap; // Checkout
    const TLangText& txCheckoutInformation; // Checkout - Information
    const TLangText& txCheckoutDelivery; // Checkout - Delivery
    const TLangText& txCheckoutSummary; // Checkout - Summary
    const TLangText& txMustAcceptTerms; // You must accept the Terms and Conditions
    const TLangText& txPlaceOrder; // Place Order
    const TLangText& txKwzOrderBackupFilter; // Order backup for photographer (*.kwz)
    const TLangText& txKztOrderBackupFilter; // KZT order backup (*.kzo)
    const TLangText& txThisShop; // This shop
    const TLangText& txSelectReceiveShop; // Please select a receive shop
    const TLangText& txMainAddress; // Main address
    const TLangText& txInvoicingAddress; // Invoicing address
    const TLangText& txServerNotAvailable; // Connection to {APP} server not available. / Please connec...
    const TLangText& txLoginInvalid; // Login is invalid
    const TLangText& txPhotographerInvalid; // Photographer attached to login is invalid
    const TLangText& txLoadingAddresses; // Loading addresses...
    const TLangText& txCurrencyInvalid; // Currency invalid...
    const TLangText& txLoadingProducts; // Loading products...
    const TLangText& txLoadingChannels; // Loading channels...
    const TLangText& txNoChannelAvailable; // No channel available
    const TLangText& txLoadingPrintsPrices; // Loading prints prices...
    const TLangText& txLoadingTemplates; // Loading templates...
    const TLangText& txLoadingVandrelTemplates; // Loading Vandrel templates...
    const TLangText& txLoadingTemplatesPrices; // Loading templates prices...
    const TLangText& txLoadingCalendars; // Loading calendars...
    const TLangText& txLoadingPhotoBooks; // Loading photo books...
    const TLangText& txLoadingFrontPrintImages; // Loading front print images...
    const TLangText& txLoadingLanguages; // Loading languages...
    const TLangText& txLoadingTemplatesFrames; // Loading templates frames (%0:d/%1:d)...
    const TLangText& txNoProductAvailable; // No product available
    const TLangText& txConnected; // Connected
    const TLangText& txConnectionNotEncrypted; // (connection not encrypted)
    const TLangText& txLoadingShopInformation; // Loading shop information...
    const TLangText& txOfflineMode; // Offline mode
    const TLangText& txWaitDownloadingInstallation; // Please wait while downloading installation datas
    const TLangText& txLoginRequired; // Login is required
    const TLangText& txPasswordRequired; // Password is required
    const TLangText& txConnection; // Connection
    const TLangText& txGo; // Go >
    const TLangText& txLoadingVisualsImages; // Loading visuals images...
    const TLangText& txUpdatingVisualsImages; // Updating visuals images : %0:d / %1:d
    const TLangText& txLoadingDecoratingImages; // Loading decorating images...
    const TLangText& txUpdatingDecoratingImages; // Updating decorating images : %0:d / %1:d
    const TLangText& txInvoicing; // Invoicing
    const TLangText& txGoBack; // Go Back
    const TLangText& txNextStep; // Next Step
    const TLangText& txFindPhotos; // Find Photos
    const TLangText& txSelectPrints; // Select Prints
    const TLangText& txSelectMedia; // Select Media
    const TLangText& txChoosePhotos; // Choose Photos
    const TLangText& txSelectedCount; // %d Selected
    const TLangText& txCropPhotos; // Crop Photos
    const TLangText& txAddMedia; // Add Media
    const TLangText& txCompleteOrder; // Complete Order
    const TLangText& txChooseCalendar; // Choose a Calendar
    const TLangText& txChooseStartDate; // Choose a Start Date
    const TLangText& txDesignCalendar; // Design Calendar
    const TLangText& txBrowseDesigns; // Browse Designs
    const TLangText& txDesignCard; // Design Card
    const TLangText& txDesignDesignerPrint; // Design Designer Print
    const TLangText& txChooseBook; // Choose a book
    const TLangText& txChooseTheme; // Choose a theme
    const TLangText& txDesignBook; // Design Book
    const TLangText& txPrintsCount; // %d print(s)
    const TLangText& txPrints; // Prints
    const TLangText& txMediaSaveHome; // Media Save
    const TLangText& txPhotoBooks; // Photo Books
    const TLangText& txGifts; // Gifts
    const TLangText& txCalendars; // Calendars
    const TLangText& txCards; // Cards
    const TLangText& txMore; // More
    const TLangText& txWelcomeToApp; // Welcome to {APP}!
    const TLangText& txDesignerPrints; // Designer Prints
    const TLangText& txOtherProducts; // Other Products
    const TLangText& txPhone; // Phone
    const TLangText& txUSB; // USB
    const TLangText& txCameraCard; // Camera Card
    const TLangText& txFacebook; // Facebook
    const TLangText& txInstagram; // Instagram
    const TLangText& txDiscSource; // Disc
    const TLangText& txCloud; // Cloud
    const TLangText& txDemoImages; // Demo Images
    const TLangText& txUseLoadedPhotos; // Use Loaded Photos
    const TLangText& txInsertMediaOrChooseSource; // Insert your media, or choose a source
    const TLangText& txApplePhone; // Apple Phone
    const TLangText& txAndroidPhone; // Android Phone
    const TLangText& txWindowsPhone; // Windows Phone
    const TLangText& txUseApp; // Use the App
    const TLangText& txConnectCable; // Connect your cable
    const TLangText& txUseAirPrint; // Use AirPrint
    const TLangText& txUseBluetooth; // Use Bluetooth
    const TLangText& txConnectPhone; // Connect your phone
    const TLangText& txOrSelectOptionForInstructions; // or select an option for more instructions
    const TLangText& txViewByDate; // View by date
    const TLangText& txViewByFolder; // View by folder
    const TLangText& txViewByFilename; // View by filename
    const TLangText& txDownloadAppFromAppStore; // Download the Vandrel App from the App store
    const TLangText& txDownloadAppFromPlayStore; // Download the Vandrel App from the Play store
    const TLangText& txSearchVandrelInAppStore; // Search "Vandrel" in the App store
    const TLangText& txSearchVandrelInPlayStore; // Search "Vandrel" in the Play store
    const TLangText& txConnectToWifi; // Please connect to this wifi network
    const TLangText& txAirprintConnectToWifi; // To use Airprint, connect to this wifi network
    const TLangText& txChoosePrintFinish; // Choose a print finish
    const TLangText& txSelectFinish; // Select Finish
    const TLangText& txChoosePrintFormat; // Choose a print format
    const TLangText& txSelectFormat; // Select Format
    const TLangText& txBackupToCd; // Backup to CD
    const TLangText& txExtraSetToShare; // Extra set to Share
    const TLangText& txAddA3Collage; // Add an A3 Collage
    const TLangText& txAddPhotoGift; // Add a Photo Gift
    const TLangText& txAddPhotoBook; // Add a Photo Book
    const TLangText& txAddAFrame; // Add a Frame
    const TLangText& txSinglePageCalendars; // Single-page calendars
    const TLangText& txSinglePageCalendarsDescription; // Perfect for planning and the office.
    const TLangText& txPagePerMonthCalendars; // Page-Per-Month Calendars
    const TLangText& txCalendarGiftDescription; // Make a unique gift and brighten every month with a memory!
    const TLangText& txBrowseCards; // Browse Cards
    const TLangText& txBrowseDesignerPrint; // Browse Designer Print
    const TLangText& txSearch; // Search
    const TLangText& txSameDayOrPremiumBooks; // Some-day books or Premium books?
    const TLangText& txSameDayPhotoBooks; // Same-day photo books
    const TLangText& txSameDayBooksDescription; // Made on-site for your convenience.
    const TLangText& txPremiumPhotoBooks; // Premium photo books
    const TLangText& txPremiumBooksDescription; // Our highest-quality books. Made by specialist photo finis...
    const TLangText& txNoProductForLanguage; // No product available for this language
    const TLangText& txChoosePrintSize; // Choose a print size
    const TLangText& txSelectSize; // Select Size
    const TLangText& txConfirmDeleteMediaSave; // Do you want to delete the current media save product befo...
    const TLangText& txChooseSaveMedia; // Choose Save Media
    const TLangText& txChooseMedia; // Choose Media
    const TLangText& txSelectProduct; // Select Product
    const TLangText& txSingleSide; // Single side
    const TLangText& txBothSides; // Both sides
    const TLangText& txChooseCalendarSize; // Choose a calendar size
    const TLangText& txPagesCalendar; // %d pages
    const TLangText& txConfirmDeleteCalendar; // Do you want to delete the current calendar before creatin...
    const TLangText& txSelectCalendarStyle; // Select Calendar Style
    const TLangText& txFillYearMonth; // Please fill year and month
    const TLangText& txChooseBookSize; // Choose a book size
    const TLangText& txFromToPages; // From %d to %d pages
    const TLangText& txPagesAlbum; // %d pages
    const TLangText& txConfirmDeleteBook; // Do you want to delete the current book before creating th...
    const TLangText& txPagesFrontPrinted; // Pages front printed
    const TLangText& txPagesFrontBackPrinted; // Pages front and back printed
    const TLangText& txSelectPhotobookSize; // Select Photobook Size
    const TLangText& txChooseThemeForBook; // Choose a theme for your book
    const TLangText& txSelectPhotobookTheme; // Select Photobook Theme
    const TLangText& txMoreThemes; // More Themes
    const TLangText& txCartLinePrints; // %s (%d prints)
    const TLangText& txCartLineImages; // %s (%d images)
    const TLangText& txConfirmDeleteProduct; // Are you sure you want to delete product '%0:s' ?
    const TLangText& txCartSubtotal; // Subtotal: %s
    const TLangText& txCartEmpty; // Your cart is empty, you can't complete your order
    const TLangText& txBasket; // Basket
    const TLangText& txIndexCartOption; // Index
    const TLangText& txDiscCartOption; // Disc
    const TLangText& txAlbum; // Album
    const TLangText& txPrint; // Print
    const TLangText& txMediaSaveCrossSelling; // Media Save
    const TLangText& txCalendar; // Calendar
    const TLangText& txCard; // Card
    const TLangText& txDesignerPrint; // Designer Print
    const TLangText& txDiscCrossSelling; // Disc
    const TLangText& txIndexCrossSelling; // Index
    const TLangText& txAddExtraSetOfPrints; // Add an extra set of prints
    const TLangText& txAddToOrder; // Add to Order
    const TLangText& txRemoveExtraSet; // Remove extra set
    const TLangTextArray& txCardThemeNames; // Common.TypeTemplateVandrel.Type%03d, 1 to 47
    const TLangTextArray& txCardThemeNamesAbove100; // Common.TypeTemplateVandrel.Type%03d, 101 to 150
    const TLangText& txConfirmDeleteCard; // Do you want to delete the current card before creating th...
    const TLangText& txConfirmDeleteDesignerPrint; // Do you want to delete the current Designer Print before c...
    const TLangText& txDragDropPicturesHere; // Drag and drop your pictures here
    const TLangText& txSelectPhotos; // Please select Photos
    const TLangText& txSelectPhotosRange; // Select %1d - %2d Photos
    const TLangText& txSelectPhotosCount; // Please select %1d Photos
    const TLangText& txReturnToEditor; // Return to Editor
    const TLangText& txShowFilenames; // Show Filenames
    const TLangText& txHideFilenames; // Hide Filenames
    const TLangText& txShowProductNames; // Show product names
    const TLangText& txHideProductNames; // Hide product names
    const TLangText& txImagesWithoutDate; // Images without date
    const TLangText& txCopy; // %d copy
    const TLangText& txCopies; // %d copies
    const TLangText& txConfirmRemoveAllFromPrinting; // Do you really want to remove all selected images from pri...
    const TLangText& txConfirmPrintAllImages; // Do you really want to print all images ?
    const TLangText& txConfirmUnselectAllImages; // Do you really want to unselect all images ?
    const TLangText& txConfirmSelectAllImages; // Do you really want to select all images ?
    const TLangText& txFrameEffects; // Frame effects
    const TLangText& txTextEffects; // Text effects
    const TLangText& txAddAClipart; // Add a clipart
    const TLangText& txBorderThickness; // Border thickness
    const TLangText& txBorderColor; // Border color
    const TLangText& txAddClipartBorder; // Add a clipart border
    const TLangText& txFont; // Font
    const TLangText& txFontSizeMm; // Font size (mm)
    const TLangText& txFontColor; // Font color
    const TLangText& txBackgroundColor; // Background color
    const TLangText& txSort; // Sort
    const TLangText& txJump; // Jump
    const TLangText& txSelectFrameOrPageFirst; // Please select a frame or a page first.
    const TLangText& txOverview; // Overview
    const TLangText& txViewFullscreen; // View Fullscreen
    const TLangText& txEditImage; // Edit image
    const TLangText& txSwapImages; // Swap images
    const TLangText& txAddATextFrame; // Add a text frame
    const TLangText& txFrameTools; // Frame Tools
    const TLangText& txPhotoTools; // Photo Tools
    const TLangText& txMoveToFront; // Move to front
    const TLangText& txRotateFrame90; // Rotate frame 90°
    const TLangText& txRotateFrame1; // Rotate frame 1°
    const TLangText& txDeleteFrame; // Delete frame
    const TLangText& txRotatePhoto90; // Rotate photo 90°
    const TLangText& txRotatePhoto1; // Rotate photo 1°
    const TLangText& txZoom; // Zoom
    const TLangText& txAddPage; // Add Page
    const TLangText& txRemovePage; // Remove Page
    const TLangText& txJumpToPhoto; // Jump to photo:
    const TLangText& txUsePhotoBackground; // Use a photo as background:
    const TLangText& txChangePhoto; // Change to photo:
    const TLangText& txAddPhotos; // Add Photos
    const TLangText& txDragDropToAddPhotos; // Drag and drop to add or change photos
    const TLangText& txSelectPictureToSwap; // Select the picture that will be swapped 
    const TLangText& txTransparent; // Transparent
    const TLangText& txBackToOverview; // Back to Overview
    const TLangText& txAddTextFrame; // Add text frame
    const TLangText& txCompleteCard; // Complete Card
    const TLangText& txCompleteDesignerPrint; // Complete Designer Print
    const TLangText& txRecto; // Recto
    const TLangText& txVerso; // Verso
    const TLangText& txTheRecto; // the recto
    const TLangText& txTheVerso; // the verso
    const TLangText& txEditCard; // Edit Card
    const TLangText& txEditDesignerPrint; // Edit Designer Print
    const TLangText& txChooseCalendarGrid; // Choose a calendar grid
    const TLangText& txCompleteCalendar; // Complete Calendar
    const TLangText& txEditCalendarPage; // Edit Calendar Page
    const TLangText& txYear; // Year
    const TLangText& txMonth; // Month
    const TLangText& txChooseFrameTemplate; // Choose a frame template
    const TLangText& txChooseBackground; // Choose a background
    const TLangText& txChoosePhotoBackground; // Choose a photo as background
    const TLangText& txCompleteBook; // Complete Book
    const TLangText& txApplyToAllPages; // Apply to all pages
    const TLangText& txConfirmChangeFrameTemplate; // Are you sure you want to change the frame template ?
    const TLangText& txPagesConfiguration; // Pages configuration
    const TLangText& txAddDoublePageBefore; // Add a double page before this one
    const TLangText& txAddDoublePageAfter; // Add a double page after this one
    const TLangText& txAddSheetAtBegin; // Add a sheet at the begin
    const TLangText& txAddSheetAtEnd; // Add a sheet at the end
    const TLangText& txRemoveLeftSheet; // Remove the left sheet
    const TLangText& txRemoveRightSheet; // Remove the right sheet
    const TLangText& txRemoveCurrentDoublePage; // Remove the current double page
    const TLangText& txConfirmDeletePage; // Are you sure you want to delete this page?
    const TLangText& txConfirmDeletePageAndBack; // Are you sure you want to delete this page? Look out, the ...
    const TLangText& txEditBookPage; // Edit Book Page
    const TLangText& txApplyToAllPicturesOfPage; // Apply on all pictures of the page
    const TLangText& txApplyToAllPicturesOfBook; // Apply on all pictures of the book
    const TLangText& txUndo; // Undo
    const TLangText& txApplyCrop; // Apply Crop
    const TLangText& txRotate; // Rotate
    const TLangText& txRotateCrop; // Rotate Crop
    const TLangText& txFitInFillIn; // Fit In / Fill In
    const TLangText& txFitInFillIn2; // Fit In / Fill In
    const TLangText& txFixRedEye; // Fix Red Eye
    const TLangText& txFixRedEyeOn; // Fix Red Eye (ON)
    const TLangText& txBlackWhite; // Black & White
    const TLangText& txSepia; // Sepia
    const TLangText& txRotate2; // Rotate
    const TLangText& txBrightness; // Brightness
    const TLangText& txFade; // Fade
    const TLangText& txUndoAll; // Undo All
    const TLangText& txDuplicateImage; // Duplicate Image
    const TLangText& txMinimumValue; // Minimum value is %.0f
    const TLangText& txMaximumValue; // Maximum value is %.0f
    const TLangText& txEditPhoto; // Edit Photo
    const TLangText& txPoor; // Poor
    const TLangText& txAverage; // Average
    const TLangText& txGood; // Good
    const TLangText& txImageInformation; // Image information
    const TLangText& txRotate3; // Rotate
    const TLangText& txCrop; // Crop
    const TLangText& txMoreTools; // More Tools
    const TLangText& txAddPrint; // Add Print
    const TLangText& txRotateCrop2; // Rotate Crop
    const TLangText& txChangeImage; // Change Image
    const TLangText& txFilm; // Film:
    const TLangText& txPPI; // PPI:
    const TLangText& txQuality; // Quality:
    const TLangText& txSize; // Size:
    const TLangText& txDragPagesToReorder; // Drag pages to change their order or touch a page to edit
    const TLangText& txDragPagesToReorderSideways; // Drag pages to change their order or touch a page to edit....
    const TLangText& txRemoveAllPhotos; // Remove All Photos
    const TLangText& txAutofill; // Autofill
    const TLangText& txChangeLayout; // Change Layout
    const TLangText& txAddText; // Add Text
    const TLangText& txMoreDesign; // More
    const TLangText& txChangeBackground; // Change Background
    const TLangText& txAddFrame; // Add Frame
    const TLangText& txAddClipart; // Add Clipart
    const TLangText& txAddPage2; // Add Page
    const TLangText& txRemovePage2; // Remove Page
    const TLangText& txPreviousPage; // Previous Page
    const TLangText& txNextPage; // Next Page
    const TLangText& txThumbnailsSizes; // Thumbnails sizes :
    const TLangText& txConfirmRemoveAllFromFrames; // All images will be removed from frames. / Are you sure ?
    const TLangText& txCalendarOverview; // Calendar Overview
    const TLangText& txBookOverview; // Book Overview
    const TLangText& txCover; // Cover
    const TLangText& txTheCover; // the cover
    const TLangText& txTheNthPage; // the %0:s %1:d page
    const TLangText& txFrontCover; // Front Cover
    const TLangText& txBackCover; // Back Cover
    const TLangText& txAlbumPage; // Page %d
    const TLangText& txPagesPair; // Pages %d and %d
    const TLangText& txTheFrontCover; // the front cover
    const TLangText& txTheBackCover; // the back cover
    const TLangText& txThePageNumber; // the page %d
    const TLangText& txAskWhiteBorders; // Add white borders to prints?
    const TLangText& txAddClassicWhiteBorder; // Add a classic white border
    const TLangText& txPrintsWithoutBorders; // Prints without borders
    const TLangText& txSelectBorder; // Select Border
    const TLangText& txAskPrintDate; // Add the date of each photo to your prints?
    const TLangText& txPrintsWithoutDates; // Prints without dates
    const TLangText& txPrintsWithDates; // Prints with dates
    const TLangText& txPrintsWithDateTime; // Prints with date and time
    const TLangText& txFrontPrintDateNotice; // Even if "print with date" is selected for the image, date...
    const TLangText& txSelectFrontPrint; // Select Front Print
    const TLangText& txReinsertDeviceNamed; // Please reinsert/reconnect your device named "%s". / {APP}...
    const TLangText& txReinsertDevice; // Please reinsert/reconnect your usb key/smartphone/... / {...
    const TLangText& txImagesInError; // Warning - %d images in error
    const TLangTextArray& txPrintFinishNames; // Common.GroupeProduitPhotographe.Tirages.TypePapier%03d, 1 to 47
    const TLangTextArray& txPrintFinishDescriptions; // Common.GroupeProduitPhotographe.Tirages.TypePapierDesc%03d, 1 to 47
    const TLangTextArray& txPrintGroupNames; // Common.GroupeProduitPhotographe.Tirages.Format%03d, 1 to 99
    const TLangText& txWithBorders; // w/borders
    const TLangText& txAdditionalPagesCount; // %d additional pages
    const TLangText& txImageCustomizedForPrint; // You have customized the image %0:s for print !
    const TLangText& txPrintProduct; // Print %s
    const TLangText& txPrintProductName; // %s
    const TLangText& txProductInvalidOrMissingImage; // The product '%0:s' has at least one invalid or missing im...
    const TLangText& txProductHasNoImage; // The product '%0:s' has no image, and it requires at least...
    const TLangText& txPagePerMonthCalendarProduct; // %s Page-per-month calendar
    const TLangText& txPagePerMonthCalendarProductDot; // %s. Page-per-month calendar
    const TLangText& txAnnualCalendarProduct; // %s Annual calendar
    const TLangText& txAnnualCalendarProductDot; // %s. Annual calendar
    const TLangText& txCardProduct; // %s Card
    const TLangText& txDesignerPrintProduct; // %s Designer Print
    const TLangText& txCardProductDot; // %s. Card
    const TLangText& txDesignerPrintProductDot; // %s. Designer Print
    const TLangText& txImageUsedInFrame; // You have used the image %0:s in a frame of %1:s !
    const TLangText& txPhotoBookProduct; // %s Photo Book
    const TLangText& txPROPictures; // PRO Pictures
    const TLangText& txPagesInParentheses; // (%d pages)
    const TLangText& txAdditionalPages; // Additional pages
    const TLangText& txProductInvalidImage; // The product '%0:s' has at least one invalid image (%1:s)
    const TLangText& txTooManyPhotosToPrint; // You can't have more than %d photos to print per order
    const TLangText& txOutputResolutionTooHigh; // The output resolution required by at least one of your se...
    const TLangText& txWithoutDate; // without date
    const TLangText& txWithDate; // with date
    const TLangText& txWithDatetime; // with datetime
    const TLangText& txMediaSaveProduct; // %s Media Save
    const TLangText& txMediaSaveProductDot; // %s. Media Save
    const TLangText& txBasicCharge; // Basic Charge
    const TLangText& txMediaCharge; // Media Charge
    const TLangText& txBasicChargePrice; // Basic Charge %0:s
    const TLangText& txMediaChargePrice; // Media Charge %0:s
    const TLangText& txOnlyOneOrderBurnOnKiosk; // Only one order can be burn directly on the Kiosk
    const TLangText& txCreated; // Created
    const TLangText& txReceived; // Received
    const TLangText& txStarted; // Started
    const TLangText& txEnded; // Ended
    const TLangText& txCanceled; // Canceled
    const TLangText& txUnknown; // Unknown
    const TLangText& txLoadOrder; // Load Order
    const TLangText& txOrderArchiveNotFound; // The archive of this ordre was not found
    const TLangText& txLoadOrderLosesCurrent; // Please caution : by loading this order, you will loose th...
    const TLangText& txOrderBackedUp; // Your order is now backuped in "%s"
    const TLangText& txOrderLoaded; // Your order is loaded
    const TLangText& txArchiveTooLarge; // This order archive is refused: once extracted, it would ta...
    const TLangText& txArchiveEntryTooLarge; // This order archive is refused: "%s" would take more than %...
    const TLangText& txArchiveEntryRatio; // This order archive is refused: "%s" is compressed more tha...
    const TLangText& txArchiveEntriesOverlap; // This order archive is refused: its entries overlap.
    const TLangText& txArchiveSizeMismatch; // This order archive is refused: "%s" is not the size its di...
    const TLangText& txArchiveDuplicateNames; // This order archive is refused: two of its entries have the...
    const TLangText& txArchiveNameWithNul; // This order archive is refused: the name of an entry holds ...
    const TLangText& txArchiveInconsistent; // This order archive is refused: it is damaged (%s).
    const TLangText& txSmartphonePhotos; // Smartphone photos
    const TLangText& txSDCardPhotos; // SDCard photos
    const TLangText& txAllFiles; // All files
    const TLangText& txPhotographerGallery; // Photographer gallery
    const TLangText& txPictures; // Pictures
    const TLangText& txDocuments; // Documents
    const TLangText& txDesktop; // Desktop
    const TLangText& txDownloads; // Downloads
    const TLangText& txDCIM; // DCIM
    const TLangText& txKZOFiles; // KZO files
    const TLangText& txExternalFiles; // External files
    const TLangText& txWhatsApp; // WhatsApp
    const TLangText& txOtherPhotos; // Other photos
    const TLangText& txExternalStorageGranted; // You have granted access to external storage. / So you wil...
    const TLangText& txExternalStorageDenied; // You have denied access to external storage. / So you won'...
    const TLangText& txNavigation; // &Navigation
    const TLangText& txDisplay; // &Display
    const TLangText& txAbandonOrder; // Abandon this order
    const TLangText& txDisconnect; // Disconnect
    const TLangText& txFullScreen; // Full Screen
    const TLangText& txZoomPlus; // Zoom +
    const TLangText& txZoomMinus; // Zoom -
    const TLangText& txExitApplication; // Exit application
    const TLangText& txCacheCleared; // Cache cleared !
    const TLangText& txError; // Error !
    const TLangText& txConfigFileProblem; // Configuration file problem :
    const TLangText& txOrderImagesNotFound; // Your order contains %0:d/%1:d images not found
    const TLangText& txOrderProductsWithErrors; // Your order contains the following products with errors: /...
    const TLangText& txConfirmCancelOrder; // Do you really want to cancel your order ?
    const TLangText& txConfirmExitApplication; // Do you really want to exit %s application ?
    const TLangText& txAppConnected; // {APP} is connected to the server.
    const TLangText& txAppOffline; // {APP} is in offline mode.
    const TLangText& txAppNotConnected; // {APP} is not connected to the server.
    const TLangText& txAppConnecting; // {APP} is connecting to the server...
    const TLangText& txPrintSizeLimit; // Print size limit: %dmm (%dpx / %ddpi)
    const TLangText& txConnectionError; // There was an error during connection.
    const TLangText& txServerUrlInvalid; // Server url is invalid: it should start with 'http://' or ...
    const TLangText& txOK; // OK
    const TLangText& txRetryImgCopy; // Retry
    const TLangText& txCancel; // Cancel
    const TLangText& txYes; // Yes
    const TLangText& txNo; // No
    const TLangText& txWarning; // Warning
    const TLangText& txInformation; // Information
    const TLangText& txQuestion; // Question ?
    const TLangText& txInternetNotAvailable; // The internet connection is not available. / This kiosk mu...
    const TLangText& txIdleReset; // Without action in the next %d seconds, your order will be...
    const TLangText& txMessageFrom; // Message from %0:s : /  / %1:s
    const TLangText& txShopCannotTakeOrders; // Currently this shop cannot take any internet order. Pleas...
    const TLangText& txWebPaymentModeInvalid; // You can't send any order to your shop, the web payment mo...
    const TLangText& txWebPaymentModeUnsupported; // You can't send any order to your shop, the web payment mo...
    const TLangText& txShopInfo; // Shop Info
    const TLangText& txShopInfoExported; // Shop info exported to %s !
    const TLangText& txMoreActionsButton; // More...
    const TLangText& txBluetoothError; // Bluetooth error !
    const TLangText& txBluetoothConnectionStarted; // Bluetooth connection started...
    const TLangText& txBluetoothReceptionStarted; // Bluetooth reception started...
    const TLangText& txBluetoothServerFailed; // {APP} can't start bluetooth sever ! /  / Check if there i...
    const TLangText& txRemoveText; // Remove this Text
    const TLangText& txOKEditText; // OK
    const TLangText& txLoadingPage; // Loading page...
    const TLangText& txPageLoaded; // Page loaded, please follow statements...
    const TLangText& txPageLoadError; // Page load error !
    const TLangText& txConnectedFacebook; // Connected to Facebook.
    const TLangText& txFacebookConnectionFailed; // Connection to Facebook has failed with error : / %s
    const TLangText& txPrivacyPolicyPopup; // Privacy Policy
    const TLangText& txReturnToConnectionScreen; // Return to the connection screen?
    const TLangText& txPrivacyPolicyAgree; // If you have read and agree the privacy policy, please tap...
    const TLangText& txProcessingPhotos; // Processing Photos...
    const TLangText& txUploadingPhotos; // Uploading Photos...
    const TLangText& txConnectingSend; // Connecting...
    const TLangText& txKeepAppOpen; // Please keep this app open while we prepare your order.
    const TLangText& txWaitPreparingOrder; // Please wait while we prepare your order.
    const TLangText& txOrderOfOrders; // Order %d/%d :
    const TLangText& txOrderSent; // Your order has been sent
    const TLangText& txOrderSaved; // Your order has been saved
    const TLangText& txOrderPayed; // Your order has been payed
    const TLangText& txPaymentRejected; // Payment rejected ! / Reason code: %s
    const TLangText& txTotalPayment; // Total: %s
    const TLangText& txRedirectedToPaypal; // Your photos have been sent, you will be redirected to pay...
    const TLangText& txRedirectedToPayment; // Your photos have been sent, you will be redirected to %0:...
    const TLangText& txNoStaffCode; // No staff code is set on this station: direct print and bu...
    const TLangText& txOrderAlreadyPaid; // Your order has been already paid !
    const TLangText& txImageSourceInvalid; // The image source is invalid (not found, ...)
    const TLangText& txImageResolutionTooSmall; // The resolution of the image is too small for print and ma...
    const TLangText& txAll; // All
    const TLangText& txPrintAll; // Print All
    const TLangText& txNone; // None
    const TLangText& txPrintNone; // Print None
    const TLangText& txSelectAll; // Select All
    const TLangText& txSelectNone; // Select None
    const TLangText& txImageHasNoTakenDate; // The image source has no taken date, so date front print f...
    const TLangText& txPrintsCountSingular; // %d __print
    const TLangText& txPrintsCountPlural; // %d __prints
    const TLangText& txAccept; // Accept
    const TLangText& txCloseCgv; // Close
    const TLangText& txAgree; // Agree
    const TLangText& txDisagree; // Disagree
    const TLangText& txCloseCgu; // Close
    const TLangText& txBlankLetMeArrange; // Blank, Let Me Arrange
    const TLangText& txOnePhotoPerPage; // One Photo Per Page
    const TLangText& txMultiplePhotosPerPage; // Multiple Photos Per Page
    const TLangText& txHowManyPhotosPerPage; // How many photos per page ?
    const TLangText& txConfirmChangeFramesPerPage; // Do you really want to change the number of frames per pag...
    const TLangText& txOKHelpInfo; // OK
    const TLangText& txSelectAnyPhotosForBook; // Please select any photos you want to use in your photo book
    const TLangText& txSelectAtLeastPhotosForBook; // Please select at least %d photos for your book
    const TLangText& txSelectPhotosForBook; // Please select %d photos for your book
    const TLangText& txSelectAtLeastPhotosForCalendar; // Please select at least %d photos for your calendar
    const TLangText& txSelectAtLeastPhotosForCard; // Please select at least %d photos for your card
    const TLangText& txSelectAtLeastPhotosForDesignerPrint; // Please select at least %d photos for your designer print
    const TLangText& txAutoCreateBookByDate; // We will automatically create your photo book using the da...
    const TLangText& txThankYou; // Thank you!
    const TLangText& txCreateBookOrSelectMore; // We can create your book now, or you can select more photo...
    const TLangText& txPressNextToContinue; // Please press Next to continue
    const TLangText& txSelectMorePhotos; // Select More Photos
    const TLangText& txCreateBook; // Create Book
    const TLangText& txChangePageOrderHelp; // You can change the order of the pages by dragging them. /...
    const TLangText& txPrintSelectionHelp; // Touch / Click a photo to order a print. To view, edit, or...
    const TLangText& txPress; // Press
    const TLangText& txChangeView; // Change View
    const TLangText& txGoToDate; // Go to Date
    const TLangText& txOptions; // Options
    const TLangText& txDateFolderImages; // %0:s (%1:d images)
    const TLangText& txConditionsKioskUseDefault; // Common.ConditionsKioskUse.Default
    const TLangText& txMinimumPages; // Minimum / %d pages
    const TLangText& txMaximumPages; // Maximum / %d pages
    const TLangText& txHowManyPagesForBook; // How many pages for this book ?
    const TLangText& txConfirmChangePagesCount; // Do you really want to change the number of pages? / You w...
    const TLangText& txAdd; // Add
    const TLangText& txOKMyAccount; // OK
    const TLangText& txBytePerSec; // B/s
    const TLangText& txByte; // B
    const TLangText& txImagePerSec; // Image/s
    const TLangText& txImage; // Image
    const TLangText& txMonthYear; // %s %d
    const TLangText& txFunctionNotYetSupported; // This function is not yet supported
    const TLangText& txCustomerAddressCreationFailed; // Customer address creation failed
    const TLangText& txCustomerAddressUpdateFailed; // Customer address update failed
    const TLangText& txCustomerAddressDeleteFailed; // Customer address delete failed
    const TLangText& txCustomerInformationUpdateFailed; // Customer information update failed
    const TLangText& txOrderPackageNotWritten; // The order cannot be saved in %s. / The drive may be full...
    const TLangText& txOnlinePaymentNotSupported; // Online payment type(%s) not yet supported !
    const TLangText& txSortPhotosBy; // Sort photos by:
    const TLangText& txPreviousPhoto; // Previous Photo
    const TLangText& txNextPhoto; // Next Photo
    const TLangText& txExitFullscreen; // Exit Fullscreen
    const TLangText& txMoreEditingOptions; // More Editing Options
    const TLangText& txImageSizePixels; // %.0f x %.0f
    const TLangText& txInvalidFloatValue; // '%s' is not a valid floating point value
    const TLangText& txCheckCropping; // Please check the cropping on these photos
    const TLangText& txNoChoiceFound; // No choice found
    const TLangText& txSendingOrdersAndImages; // Sending orders and images, please wait...
    const TLangText& txReceiptNotPrinted; // The receipt could not be printed. / Your order has been sent.
    const TLangText& txPictureNotReadyToSend; // The picture %s could not be prepared for sending. / Please try again.
    const TLangText& txCalendarGridMissing; // This calendar cannot be made: its month grid is missing.
    const TLangText& txYearColon; // Year:
    const TLangText& txMonthColon; // Month:
    const TLangText& txContinue; // Continue
    const TLangText& txEnterThePassword; // Enter the password
    const TLangText& txEnterPhotographerPassword; // Enter here the password given by your photographer
    const TLangText& txStaffCodeWrong; // This code is not the right one.
    const TLangText& txStaffCodeWait; // Too many wrong codes.\nPlease try again in %d seconds.
    const TLangText& txEditText; // Edit Text
    const TLangText& txOptionNotSupported; // Option not supported
    const TLangText& txBurnFileTooLarge; // The file %s is too large for any disc.
    const TLangText& txBurnNotCompleted; // The disc was not burnt: your order is kept and was not sent.
    const TLangText& txDiscBurner; // Disc Burner
    const TLangText& txInsertACd; // Please insert a CD
    const TLangText& txDetectedMedia; // Detected Media
    const TLangText& txMediaRequired; // Media Required
    const TLangText& txTimeElapsed; // Time elapsed
    const TLangText& txTimeLeft; // Time left
    const TLangText& txStartBurn; // Start burn
    const TLangText& txSendingHeldForStaff; // This order may already be at the laboratory. / It is kept here unsent: ...
    const TLangText& txDirectoryNotFound; // Directory %s not found
    const TLangText& txInvalidDate; // '%s' is not a valid date
    const TLangText& txOrderSummary; // Order Summary
    const TLangText& txContinueShopping; // Continue Shopping
    const TLangText& txInvalidIntegerValue; // '%s' is not a valid integer value
    const TLangText& txSelectedImagesColon; // Selected images :
    const TLangText& txPagesColon; // Pages :
    const TLangText& txPagesCannotPlaceAllPhotos; // Actual page selection can't place all photos into the book based on auto layout 
    const TLangText& txPriceOfAdditionalPages; // Price of additional pages :
    const TLangText& txSubTotalColon; // Sub-total :
    const TLangText& txBasicPriceColon; // Basic price :
    const TLangText& txUnknownPrintSize; // ???
    const TLangText& txChooseALanguage; // Choose a Language
    const TLangText& txTranslationsExportTitle; // Translations export
    const TLangText& txTranslationsExportCancelled; // Translations export cancelled !
    const TLangText& txTranslationsExportedTo; // Translations exported to %s !
    const TLangText& txTranslationsRestored; // Translations restored to development version !
    const TLangText& txAllLanguagesExported; // All languages (%s) exported to %s!
    const TLangText& txDevOrDebugModeOnly; // This is only possible in the developer or debug mode.
    const TLangText& txBackup; // Backup
    const TLangText& txCloseHiddenBck; // Close
    const TLangText& txInsertMediaToBackup; // Please insert a media and select it to backup
    const TLangText& txTransferBackupToServer; // Transfer backup to server
    const TLangText& txTransfer; // Transfer
    const TLangText& txDebugModeActivated; // Debug mode activated
    const TLangText& txAutoHideKeyboard; // Auto hide keyboard
    const TLangText& txResourceStatus; // DL: %s, ram: %s, cache: %.1fMB (%u)
    const TLangText& txZipNotCreated; // Zip not created or invalid. Please retry!
    const TLangText& txPleaseSelectADrive; // Please select a drive
    const TLangText& txStartingZipToKey; // Starting zip backup to key...
    const TLangText& txStartingZipToServer; // Starting zip backup to server...
    const TLangText& txGeneratingZip; // Generating zip file...
    const TLangText& txCopyingZipToKey; // Copying zip file to key...
    const TLangText& txZipFailedOnMedia; // The ZIP creation has failed on your media
    const TLangText& txZipCreatedAt; // A zip backup was successfully created at path : \n%s
    const TLangText& txTransferingZip; // Transfering zip file to server...
    const TLangText& txZipTransferFailed; // The ZIP transfer has failed on server  : \n%s
    const TLangText& txZipTransferedTo; // A zip backup was successfully transfered on server : \n%s\nFile name: %s
    const TLangText& txFront; // Front
    const TLangText& txNoBackgroundForNewPages; // This book's background range has no background of its page size: no page can be added.
    const TLangText& txChooseALayout; // Choose a Layout
    const TLangText& txSendingHeldRelease; // The laboratory's orders do not tell whether this order reached it. / Send it again?
    const TLangText& txBurnFailedRestSent; // The disc was not burnt; the rest of your order has been sent. / Please try ...
    const TLangText& txBurnFailedOrderKept; // The disc was not burnt. / Please try again, or ask the shop's staff.
    const TLangText& txReceiptNotPrintedAhead; // The receipt could not be printed.
    const TLangText& txLabNotAnswering; // The laboratory does not answer. / The sending stops in %d s.
    const TLangText& txLabSilentOrderKept; // The laboratory did not answer: your order is kept. / Please try again in a ...
    const TLangText& txCropNotApplied; // The crop could not be applied: the picture is left as it was.
    const TLangText& txBurnDiscsBurnt; // Discs burnt: %d of %d.
    const TLangText& txBurnFilesLeft; // Files still to burn: %d.
    const TLangText& txDownloadApp; // Download the Vandrel App
    const TLangText& txSearchVandrel; // Search "Vandrel"
    const TLangText& txBookNeedsMorePhotos; // This book needs at least %d photos and %d are chosen: its other frames ...
    const TLangText& txFillEmptyFrames; // Touch the product to open it again and fill its empty frames: choose more ...

private:
    friend const TDefaultTexts& DefaultTexts();
    TDefaultTexts();
};

// The texts, created on the first call; the first call is made during
// start-up, before main.
const TDefaultTexts& DefaultTexts();
