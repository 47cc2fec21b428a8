#pragma once

// The programs' style: the platform's own, except that a standard icon is
// read from its image files when it is first drawn, not when it is asked for.
// A menu bar and every child window ask for a dozen standard icons as they
// are made (their system menu, the overflow button), and reading those images
// cost more than making the window; most are never shown. What is drawn is
// the platform style's icon, pixel for pixel.

#include <QHash>
#include <QProxyStyle>
#include <utility>

namespace tallora::ui {

class IconsWhenDrawnStyle : public QProxyStyle {
public:
    // `base` (owned) is the style drawn; none: the platform's default style.
    explicit IconsWhenDrawnStyle(QStyle* base = nullptr);

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // The base style's icon, read once: every window asks for the same ones.
    QIcon drawnIcon(StandardPixmap which, const QWidget* widget) const;

private:
    mutable QHash<std::pair<int, int>, QIcon> drawn_;
};

} // namespace tallora::ui
