/*
 * Puts off loading standard icons until their images are needed. standardIcon returns an icon
 * whose engine remembers only the style, the icon's number and the widget. The first question
 * about its images goes through icon() to drawnIcon, which asks the base style and keeps the
 * answer in a cache shared by all the engines of that style.
 */
#include "IconsWhenDrawn.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace tallora::ui {

namespace {

// Stands for the base style's icon and asks the style for it at the first
// question that needs its images.
class StandardIconWhenDrawn : public QIconEngine {
public:
    StandardIconWhenDrawn(const IconsWhenDrawnStyle* style, QStyle::StandardPixmap which,
                          const QWidget* widget)
        : style_(const_cast<IconsWhenDrawnStyle*>(style)), which_(which),
          widget_(const_cast<QWidget*>(widget)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override {
        icon().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode,
                 QIcon::State state) override {
        icon().addFile(fileName, size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("StandardIconWhenDrawn"); }
    // The copy takes icon_ along, so cloning an engine that has its icon does not ask the style
    // again.
    QIconEngine* clone() const override { return new StandardIconWhenDrawn(*this); }

private:
    QIcon& icon() {
        // The optional tells "not asked yet" from "asked, and the icon is null", so even a null
        // answer is looked up once per engine.
        if (!icon_) {
            // The widget may be gone by the time the icon is drawn.
            icon_ = style_ ? style_->drawnIcon(which_, widget_.data()) : QIcon();
        }
        return *icon_;
    }

    // Guarded, because a QIcon can outlive the style that made it; without the style the icon
    // becomes a null one.
    QPointer<IconsWhenDrawnStyle> style_;
    QStyle::StandardPixmap which_;
    QPointer<QWidget> widget_;
    std::optional<QIcon> icon_;
};

} // namespace

IconsWhenDrawnStyle::IconsWhenDrawnStyle(QStyle* base) : QProxyStyle(base) {}

QIcon IconsWhenDrawnStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                                        const QWidget* widget) const {
    // An option describes one drawing (its state, its size): that icon is
    // wanted now.
    if (option)
        return QProxyStyle::standardIcon(which, option, widget);
    return QIcon(new StandardIconWhenDrawn(this, which, widget));
}

QIcon IconsWhenDrawnStyle::drawnIcon(StandardPixmap which, const QWidget* widget) const {
    // Arrows and the like are mirrored right to left.
    const Qt::LayoutDirection direction =
        widget ? widget->layoutDirection() : QGuiApplication::layoutDirection();
    // The direction is part of the key, so a left-to-right and a right-to-left window each get
    // their own arrow.
    const std::pair<int, int> key{int(which), int(direction)};
    auto it = drawn_.constFind(key);
    // Only the first widget to ask for a key reaches the base style; later ones share its icon.
    if (it == drawn_.cend())
        it = drawn_.insert(key, baseStyle()->standardIcon(which, nullptr, widget));
    return *it;
}

} // namespace tallora::ui
