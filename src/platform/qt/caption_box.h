#pragma once
// A box that shows a caption the user cannot edit, centred across and down, each word whole,
// in a one-pixel sunken frame: the scanning highlight, which shows the caption of the key it
// lies over. It looks exactly as a read-only multi-line text box with centred text, but each
// caption is laid out and drawn once for the box's size and font, so that the highlight's step
// to the next key only moves it and copies that picture; being opaque, it leaves the keys
// beneath it unpainted.
// Screen readers see a read-only text box holding the caption.

#include <QFrame>
#include <QPixmap>
#include <QString>
#include <unordered_map>

namespace quovel::qt {

class CaptionBox : public QFrame {
  public:
    explicit CaptionBox(QWidget* parent);

    void SetCaption(const QString& caption);
    const QString& Caption() const { return m_caption; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // A caption drawn in the box, frame and all, as the box shows it.
    const QPixmap& PictureOf(const QString& caption);
    QPixmap Draw(const QString& caption);

    QString m_caption;
    // By size and caption, for the present font, colours and style.
    std::unordered_map<QString, QPixmap> m_pictures;
    qsizetype m_pictureBytes = 0;
};

// Installs the reader of caption boxes once per process.
void InstallCaptionBoxAccessibility();

}  // namespace quovel::qt
