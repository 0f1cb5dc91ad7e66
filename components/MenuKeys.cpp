#include "components/MenuKeys.h"

#include <QMenuBar>
#include <QProxyStyle>

namespace {

class NoAltNavigationStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_MenuBar_AltKeyNavigation) {
            return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void KeepArrowKeysFromMenuBar(QMenuBar* menuBar) {
    auto* style = new NoAltNavigationStyle;
    style->setParent(menuBar);
    menuBar->setStyle(style);
}
