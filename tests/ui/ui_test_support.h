#pragma once
// Shared helpers of the toolkit's tests: a shown top-level window that is the active
// one, so focus moves happen as they do for the user.
#include <QApplication>
#include <QWidget>
#include <memory>

namespace uitest {

inline std::unique_ptr<QWidget> ActiveWindow(int width = 400, int height = 300)
{
    auto window = std::make_unique<QWidget>();
    window->resize(width, height);
    window->show();
    QApplication::setActiveWindow(window.get());
    return window;
}

} // namespace uitest
