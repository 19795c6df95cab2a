#include "viewer/window/main_window.h"
#include "hints/hint_window.h"
#include "ui/forms.h"
#include <QtWebEngineWidgets/QWebEngineView>
