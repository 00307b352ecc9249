#include <QTest>
class tst_startup : public QObject { Q_OBJECT private slots: void none() {} };
QTEST_MAIN(tst_startup)
#include "tst_startup.moc"
