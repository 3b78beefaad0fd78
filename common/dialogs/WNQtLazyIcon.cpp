#include "WNQtLazyIcon.h"

#include <QIconEngine>
#include <QImageReader>
#include <QPixmap>

namespace
{
// Hands every request to the icon Qt builds from the image, once it has been read.
class CWNQtLazyIconEngine : public QIconEngine
{
public:
    CWNQtLazyIconEngine(const QString& path, const QByteArray& format) : m_path(path), m_format(format) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Loaded().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Loaded().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
    {
        return Loaded().availableSizes(mode, state);
    }
    QIconEngine* clone() const override
    {
        auto* copy = new CWNQtLazyIconEngine(m_path, m_format);
        copy->m_icon = m_icon;
        copy->m_read = m_read;
        return copy;
    }
    QString key() const override { return QStringLiteral("CWNQtLazyIconEngine"); }
    void virtual_hook(int id, void* data) override
    {
        switch (id)
        {
        case QIconEngine::IsNullHook:
            *static_cast<bool*>(data) = Loaded().isNull();
            break;
        case QIconEngine::ScaledPixmapHook:
        {
            auto* arg = static_cast<QIconEngine::ScaledPixmapArgument*>(data);
            arg->pixmap = Loaded().pixmap(arg->size * arg->scale, arg->mode, arg->state);
            break;
        }
        default:
            QIconEngine::virtual_hook(id, data);
        }
    }

private:
    const QIcon& Loaded() const
    {
        if (!m_read)
        {
            m_read = true;
            QImageReader reader(m_path, m_format);
            reader.setAutoDetectImageFormat(false);
            const QImage image = reader.read();
            if (!image.isNull())
                m_icon = QIcon(QPixmap::fromImage(image));
        }
        return m_icon;
    }

    QString m_path;
    QByteArray m_format;
    mutable QIcon m_icon;
    mutable bool m_read = false;
};
} // namespace

QIcon WNQtLazyIcon(const QString& path, const char* format)
{
    return QIcon(new CWNQtLazyIconEngine(path, format));
}
