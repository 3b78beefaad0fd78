#include "WNQtLazyIcon.h"

#include "CWNQtDlg.h"
#include "JXTestApp.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The icon as Qt's own PNG reader gives it: what the lazy icon has to show.
QImage Reference(const QString& path)
{
    return QImageReader(path, "PNG").read().convertToFormat(QImage::Format_ARGB32);
}

bool ImageFormatPluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

class LazyIconTest : public ::testing::Test {
protected:
    void SetUp() override { JXTest::EnsureGuiApplication(); }
};

TEST_F(LazyIconTest, ShowsThePixelsOfTheImage)
{
    const QString path = QStringLiteral(":/jxurlredirector");
    const QIcon icon = WNQtLazyIcon(path, "PNG");
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(16, 16)});
    EXPECT_EQ(icon.actualSize(QSize(22, 22)), QSize(16, 16)) << "never scaled up, like an icon of the pixmap";
    EXPECT_EQ(icon.pixmap(22).size(), QSize(16, 16));
    const QImage shown = icon.pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
    // Before the reference is read: Qt's reader left to guess loads every plug-in.
    EXPECT_FALSE(ImageFormatPluginLoaded()) << "read by Qt's own PNG reader, no plug-in asked";
    EXPECT_EQ(shown, Reference(path));
}

TEST_F(LazyIconTest, ReadsTheFileWhenFirstUsed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("icon"));
    const QIcon icon = WNQtLazyIcon(path, "PNG");

    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(QColor(Qt::red));
    ASSERT_TRUE(image.save(path, "PNG"));
    EXPECT_FALSE(icon.isNull()) << "the file is not read when the icon is made";
    EXPECT_EQ(icon.pixmap(16).toImage().pixelColor(3, 3), QColor(Qt::red));

    QFile::remove(path);
    EXPECT_EQ(icon.pixmap(16).toImage().pixelColor(3, 3), QColor(Qt::red)) << "read once and kept";
}

TEST_F(LazyIconTest, MissingOrForeignFileGivesANullIcon)
{
    EXPECT_TRUE(WNQtLazyIcon(QStringLiteral(":/no-such-icon"), "PNG").isNull());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("icon"));
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(path, "BMP"));
    const QIcon icon = WNQtLazyIcon(path, "PNG");
    EXPECT_TRUE(icon.isNull()) << "a file that is not of the named format is not guessed at";
    EXPECT_TRUE(icon.pixmap(16).isNull());
}

TEST_F(LazyIconTest, DialogsShowItAsTheirIcon)
{
    CWNQtDlg::mgAppIcon = WNQtLazyIcon(QStringLiteral(":/jxurlredirector"), "PNG");
    CWNQtDlg dialog(nullptr, "lazy");
    dialog.SetupDlgIcon();
    EXPECT_EQ(dialog.windowIcon().pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32),
              Reference(QStringLiteral(":/jxurlredirector")));
    CWNQtDlg::mgAppIcon = QIcon();
}

} // namespace
