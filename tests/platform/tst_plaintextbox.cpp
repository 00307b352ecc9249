// The several-line text box with a length limit: what pasted, dropped,
// input-method and program text leaves in it, beyond the add-new and form
// view tests that paste from other programs' clipboards.
#include "platform/plaintextbox.h"

#include "support/fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>

#include <memory>

class tst_plaintextbox : public QObject {
    Q_OBJECT

    std::unique_ptr<PlainTextBox> box;

private slots:
    void init()
    {
        box = std::make_unique<PlainTextBox>();
        box->setMaxLength(10);
        box->show();
    }
    void cleanup()
    {
        box.reset();
        QGuiApplication::clipboard()->clear();
    }

    // A character outside the basic plane is never cut in half.
    void surrogatePairsStayWhole()
    {
        box->setPlainText(QStringLiteral("abcdefgh"));
        box->moveCursor(QTextCursor::End);
        const QString face = QString::fromUcs4(U"\U0001F600");
        QGuiApplication::clipboard()->setText(QLatin1Char('x') + face + face);
        box->paste();
        QCOMPARE(box->toPlainText(), QStringLiteral("abcdefghx"));
        box->setPlainText(QStringLiteral("abcdefghi") + face);
        QCOMPARE(box->toPlainText(), QStringLiteral("abcdefghi"));
    }

    // A cleared clipboard (under X: one without an owner, which offers no
    // formats at all) pastes nothing and keeps the selection.
    void clearedClipboard()
    {
        box->setPlainText(QStringLiteral("keep"));
        box->selectAll();
        QGuiApplication::clipboard()->clear();
        box->paste();
        QCOMPARE(box->toPlainText(), QStringLiteral("keep"));
        QVERIFY(!box->canPaste());
    }

    // Paste is offered only for plain text.
    void canPaste_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("offered");
        QTest::newRow("plain") << "plain:x" << true;
        QTest::newRow("rich text with its plain form") << "html" << true;
        QTest::newRow("html only") << "htmlOnly" << false;
        QTest::newRow("image") << "image" << false;
        QTest::newRow("no formats") << "empty" << false;
    }
    void canPaste()
    {
        QFETCH(QString, kind);
        QFETCH(bool, offered);
        QGuiApplication::clipboard()->setMimeData(fixture::clipboardData(kind));
        QCOMPARE(box->canPaste(), offered);
    }

    // Dropped text is taken as pasted text: plain, cut to the room left.
    void dropIsCut()
    {
        box->setPlainText(QStringLiteral("1234567"));
        std::unique_ptr<QMimeData> data(fixture::clipboardData(QStringLiteral("html")));
        const QPointF at = box->viewport()->rect().bottomRight() - QPointF(2, 2);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box->viewport(), &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box->viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box->viewport(), &drop);
        QCOMPARE(box->toPlainText(), QStringLiteral("1234567bol"));
    }

    // Text from an input method is cut as typed text is.
    void inputMethodTextIsCut()
    {
        box->setPlainText(QStringLiteral("12345678"));
        box->moveCursor(QTextCursor::End);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("xyz"));
        QApplication::sendEvent(box.get(), &commit);
        QCOMPARE(box->toPlainText(), QStringLiteral("12345678xy"));
    }

    // A lower limit cuts what the box holds; no limit takes everything.
    void limitChanges()
    {
        box->setPlainText(QStringLiteral("0123456789"));
        box->setMaxLength(4);
        QCOMPARE(box->toPlainText(), QStringLiteral("0123"));
        box->setMaxLength(0);
        box->setPlainText(QString(1000, QLatin1Char('z')));
        QCOMPARE(box->toPlainText().size(), 1000);
    }
};

QTEST_MAIN(tst_plaintextbox)
#include "tst_plaintextbox.moc"
