#pragma once
// A group box whose caption may be longer than the box is wide (a field's
// frame shows the chosen file's full path): the caption is shortened at its
// start with "..." to fit, the full text stays in the tooltip, and the box
// never asks for more width because of it.
#include <QGroupBox>

namespace tarvel::gui::kit {

class CaptionGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit CaptionGroupBox(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitCaption();
    QString caption_;
};

}  // namespace tarvel::gui::kit
