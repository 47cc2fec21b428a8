#include "ui/IconsWhenDrawn.h"

#include <QApplication>
#include <QStyleFactory>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>

using namespace tallora::ui;

namespace {

QImage imageOf(const QIcon& icon, int size, QIcon::Mode mode = QIcon::Normal) {
    return icon.pixmap(QSize(size, size), mode).toImage();
}

} // namespace

// The style hands out standard icons that read their images only when drawn,
// and what they draw is the base style's icon, pixel for pixel, at every size
// and mode; one icon asked for twice is read once.
TEST(IconsWhenDrawn, DrawTheBaseStylesIcons) {
    IconsWhenDrawnStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget widget;
    for (QStyle::StandardPixmap which :
         {QStyle::SP_TitleBarMenuButton, QStyle::SP_TitleBarCloseButton,
          QStyle::SP_TitleBarNormalButton, QStyle::SP_ToolBarHorizontalExtensionButton,
          QStyle::SP_MessageBoxWarning, QStyle::SP_DialogOkButton, QStyle::SP_ArrowBack}) {
        SCOPED_TRACE(int(which));
        const QIcon lazy = style.standardIcon(which, nullptr, &widget);
        const QIcon eager = base->standardIcon(which, nullptr, &widget);
        EXPECT_EQ(lazy.isNull(), eager.isNull());
        EXPECT_EQ(lazy.availableSizes(), eager.availableSizes());
        for (int size : {16, 32})
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
                EXPECT_EQ(imageOf(lazy, size, mode), imageOf(eager, size, mode)) << size;
        EXPECT_EQ(style.drawnIcon(which, &widget).cacheKey(),
                  style.drawnIcon(which, nullptr).cacheKey());
    }
}

// An icon outlives the widget it was asked for: drawn afterwards, it is the
// same icon.
TEST(IconsWhenDrawn, AnIconOutlivesItsWidget) {
    IconsWhenDrawnStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
    auto widget = std::make_unique<QWidget>();
    const QIcon icon = style.standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, widget.get());
    widget.reset();
    EXPECT_EQ(imageOf(icon, 16), imageOf(base->standardIcon(QStyle::SP_TitleBarCloseButton), 16));
}
