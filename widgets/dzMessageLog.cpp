#include "dzMessageLog.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace dzCommand;

namespace dzWidgets {

namespace {

const int s_iconSize = 16;

// Copies the selection without the icons, which a text editor would paste as odd characters.
class dzLogTextEdit : public QTextEdit
{
public:
    using QTextEdit::QTextEdit;

protected:
    QMimeData *createMimeDataFromSelection() const override
    {
        QString text = textCursor().selectedText();
        // A message starts with its icon and a space.
        text.remove(QString(QChar::ObjectReplacementCharacter) + QLatin1Char(' '));
        text.remove(QChar::ObjectReplacementCharacter);
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        auto *data = new QMimeData;
        data->setText(text);
        return data;
    }
};

int kindIndex(int kind)
{
    return (kind == Warning || kind == Error) ? kind - 1 : 0;
}

QUrl iconUrl(int kind)
{
    return QUrl(QStringLiteral("dzlog://kind/%1").arg(kindIndex(kind) + 1));
}

QIcon kindIcon(const QStyle *style, int kind)
{
    switch (kindIndex(kind)) {
    case 2:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case 1:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    default:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    }
}

QColor kindColour(int kind)
{
    switch (kind) {
    case 0:
        return QColor(0x1f, 0x4e, 0x8c); // an entered line
    case Error:
        return QColor(0xb0, 0x10, 0x10);
    case Warning:
        return QColor(0x9a, 0x5b, 0x00);
    default:
        return QColor();
    }
}

} // namespace

dzMessageLog::dzMessageLog(QWidget *parent)
    : QWidget(parent)
    , m_view(new dzLogTextEdit(this))
    , m_clear(new QToolButton(this))
{
    m_view->setReadOnly(true);
    m_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_view->setUndoRedoEnabled(false);
    m_view->setLineWrapMode(QTextEdit::WidgetWidth);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(m_view->font().pointSizeF());
    m_view->document()->setDefaultFont(font);
    m_view->document()->setDocumentMargin(6);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    const e_MessageType kinds[3] = {Information, Warning, Error};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QToolButton(this);
        button->setText(QString::fromLatin1(messageTypeString(kinds[i])));
        button->setIcon(kindIcon(style(), kinds[i]));
        button->setIconSize(QSize(s_iconSize, s_iconSize));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCheckable(true);
        button->setChecked(true);
        button->setAutoRaise(true);
        button->setToolTip(tr("Show or hide the messages of kind %1").arg(button->text()));
        connect(button, &QToolButton::toggled, this, &dzMessageLog::rebuild);
        m_filters[i] = button;
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    m_clear->setText(tr("Clear"));
    m_clear->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    m_clear->setIconSize(QSize(s_iconSize, s_iconSize));
    m_clear->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_clear->setAutoRaise(true);
    m_clear->setToolTip(tr("Remove every entry from the log"));
    connect(m_clear, &QToolButton::clicked, this, &dzMessageLog::clear);
    buttons->addWidget(m_clear);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(buttons);
    layout->addWidget(m_view, 1);
    rebuild();
}

dzMessageLog::~dzMessageLog() = default;

void dzMessageLog::receiveMessage(QString text, e_MessageType kind)
{
    const int shownKind = (kind == Warning || kind == Error) ? kind : Information;
    m_entries.append(Entry {shownKind, text});
    if (isShown(m_entries.last()))
        appendEntry(m_entries.last());
}

void dzMessageLog::receiveProgress(double) { }

void dzMessageLog::appendCommandLine(const QString &line)
{
    m_entries.append(Entry {0, line});
    appendEntry(m_entries.last());
}

void dzMessageLog::setKindVisible(e_MessageType kind, bool visible)
{
    if (QToolButton *button = filterButton(kind))
        button->setChecked(visible);
}

bool dzMessageLog::isKindVisible(e_MessageType kind) const
{
    const QToolButton *button = filterButton(kind);
    return button && button->isChecked();
}

QString dzMessageLog::plainText() const
{
    QStringList lines;
    for (const Entry &entry : m_entries) {
        if (!isShown(entry))
            continue;
        if (entry.kind == 0)
            lines.append(QStringLiteral("> ") + entry.text);
        else
            lines.append(QString::fromLatin1(messageTypeString(e_MessageType(entry.kind)))
                         + QStringLiteral(": ") + entry.text);
    }
    return lines.join(QLatin1Char('\n'));
}

QToolButton *dzMessageLog::filterButton(e_MessageType kind) const
{
    if (kind < Information || kind > Error)
        return nullptr;
    return m_filters[kind - 1];
}

void dzMessageLog::clear()
{
    m_entries.clear();
    rebuild();
}

bool dzMessageLog::isShown(const Entry &entry) const
{
    return entry.kind == 0 || m_filters[kindIndex(entry.kind)]->isChecked();
}

void dzMessageLog::appendEntry(const Entry &entry)
{
    QScrollBar *scroll = m_view->verticalScrollBar();
    const bool atEnd = scroll->value() == scroll->maximum();

    QTextDocument *document = m_view->document();
    const QFontMetrics metrics(document->defaultFont());
    // A hanging indent keeps the later lines of a message clear of its icon.
    const int indent = s_iconSize + metrics.horizontalAdvance(QLatin1Char(' '));
    QTextBlockFormat block;
    block.setLeftMargin(entry.kind == 0 ? 0 : indent);
    block.setTextIndent(entry.kind == 0 ? 0 : -indent);
    block.setTopMargin(entry.kind == 0 ? 6 : 1);
    QTextCharFormat format;
    const QColor colour = kindColour(entry.kind);
    if (colour.isValid())
        format.setForeground(colour);
    if (entry.kind == 0)
        format.setFontWeight(QFont::Bold);

    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    if (document->isEmpty())
        cursor.setBlockFormat(block);
    else
        cursor.insertBlock(block);
    QString text = entry.text;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    if (entry.kind == 0) {
        cursor.insertText(QStringLiteral("> ") + text, format);
    } else {
        QTextImageFormat image;
        image.setName(iconUrl(entry.kind).toString());
        image.setWidth(s_iconSize);
        image.setHeight(s_iconSize);
        image.setVerticalAlignment(QTextCharFormat::AlignBottom);
        cursor.insertImage(image);
        cursor.insertText(QStringLiteral(" ") + text, format);
    }
    if (atEnd)
        scroll->setValue(scroll->maximum());
}

void dzMessageLog::rebuild()
{
    m_view->clear();
    QTextDocument *document = m_view->document();
    for (int kind = Information; kind <= Error; ++kind) {
        const QPixmap pixmap = kindIcon(style(), kind).pixmap(s_iconSize, s_iconSize);
        document->addResource(QTextDocument::ImageResource, iconUrl(kind), pixmap);
    }
    for (const Entry &entry : qAsConst(m_entries)) {
        if (isShown(entry))
            appendEntry(entry);
    }
}

} // namespace dzWidgets
