#pragma once
// A column holding a plot's high and low Y labels, kept level with the top
// and bottom of the plot's drawing area, wherever the line-box strips above
// and below the drawing leave it.
#include <QPointer>
#include <QWidget>

namespace tarvel::gui::stats_window {

class AxisLabelColumn : public QWidget {
    Q_OBJECT
public:
    AxisLabelColumn(QWidget* high, QWidget* low, QWidget* drawing, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void follow();
    QPointer<QWidget> drawing_;
};

}  // namespace tarvel::gui::stats_window
