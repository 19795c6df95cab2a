// The browser control stands above the rest of the platform and may use widgets.
#pragma once
#include "platform/os/files.h"
#include <QtWebEngineWidgets/QWebEngineView>
