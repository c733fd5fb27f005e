// A scroll area that asks for the whole of its content when there is room,
// and scrolls it on a screen too small for it (a laptop at 1280x720, or a
// 1920x1080 screen at 2x scaling, which gives 960x540 to lay out).
#ifndef TARNIX_APP_GUI_FITTING_SCROLL_AREA_H_
#define TARNIX_APP_GUI_FITTING_SCROLL_AREA_H_

#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

namespace tarnix {

class FittingScrollArea : public QScrollArea {
 public:
  // Takes content over; it fills the area's width.
  FittingScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setWidget(content);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }

  QSize sizeHint() const override {
    QSize content = widget()->sizeHint();
    return {content.width() + ScrollBarWidth(), content.height()};
  }
  // The content's width, but only a few lines of its height.
  QSize minimumSizeHint() const override {
    int lines = 10 * fontMetrics().height();
    QSize content = widget()->minimumSizeHint();
    return {content.width() + ScrollBarWidth(), std::min(content.height(), lines)};
  }

 private:
  int ScrollBarWidth() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent); }
};

}  // namespace tarnix

#endif  // TARNIX_APP_GUI_FITTING_SCROLL_AREA_H_
