#include "platform/iconpaint.h"

#include <QPainter>
#include <QTest>

class tst_iconpaint : public QObject {
    Q_OBJECT

private slots:
    // A picture is painted only when a size of it is asked for, once per
    // size and look, on the 16 by 16 grid scaled to that size.
    void paintedWhenFirstAsked()
    {
        int paints = 0;
        const QIcon icon = iconpaint::icon([&paints](QPainter &p) {
            ++paints;
            p.fillRect(QRectF(0, 0, 8, 16), Qt::red);  // the left half of the grid
        });
        QCOMPARE(paints, 0);
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.availableSizes(), QList<QSize>({QSize(16, 16), QSize(24, 24), QSize(32, 32)}));

        for (int side : {16, 24, 32}) {
            const QImage img = icon.pixmap(side, side).toImage();
            QCOMPARE(img.size(), QSize(side, side));
            QCOMPARE(QColor(img.pixel(side / 4, side / 2)), QColor(Qt::red));
            QCOMPARE(qAlpha(img.pixel(side * 3 / 4, side / 2)), 0);
        }
        QCOMPARE(paints, 3);
        icon.pixmap(24, 24);
        QCOMPARE(paints, 3);

        // The disabled look is made from the normal picture and differs.
        const QImage disabled = icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage();
        QCOMPARE(paints, 3);
        QVERIFY(disabled != icon.pixmap(16, 16).toImage());

        // A copy shares nothing it could spoil: it paints on its own.
        QIcon copy = icon;
        copy.detach();
        QCOMPARE(QColor(copy.pixmap(20, 20).toImage().pixel(5, 10)), QColor(Qt::red));
    }
};

QTEST_MAIN(tst_iconpaint)
#include "tst_iconpaint.moc"
