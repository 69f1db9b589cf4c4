#include "ui/moreset.h"

#include "core/configuration.h"
#include "core/debuglog.h"
#include "core/jsontool.h"
#include "online/requestthread.h"
#include "online/serviceaddress.h"
#include "online/sharedsetname.h"
#include "online/sharedsetrules.h"
#include "platform/paths.h"
#include "platform/wholefile.h"
#include "ui/xmessagebox.h"
#include "ui_moreset.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// The icon and value pairs of a row, left to right, and the template labels they copy. A part
// without a value shows "0".
struct RowPart
{
    const char *iconStyle;
    const char *iconTemplate;
    const char *valueTooltipTemplate;
    int SharedSetEntry::*value;
};
const RowPart kRowParts[] = {
    {"image:url(:/image/11.0.png) stretch;", "label_gold_icon_0", "label_gold_0",
     &SharedSetEntry::hourGotGoldNum},
    {"image:url(:/image/10.0.png) stretch; ", "label_elixir_icon_0", "label_elixir_0",
     &SharedSetEntry::hourGotElixirNum},
    {"image:url(:/image/9.0.png) stretch; ", "label_darkElixir_icon_0", "label_darkElixir_0",
     &SharedSetEntry::hourGotDarkElixirNum},
    {"image:url(:/image/74.0.png) stretch; ", "label_gemCount_icon_0", "label_gemCount_icon_0", nullptr},
    {"image:url(:/image/39.0.png) stretch; ", "label_downNum_icon_0", "label_downNum_0",
     &SharedSetEntry::countNum},
};

const QByteArray kSetHeader = "[SHARE]";

HttpRequest getRequest(const QString &url, qint64 maxBytes)
{
    HttpRequest request;
    request.url = QUrl(url, QUrl::TolerantMode);
    request.maxBytes = maxBytes;
    request.timeoutMs = MoreSet::TimeoutMs;
    return request;
}
} // namespace

MoreSet::MoreSet(QWidget *parent) : QWidget(parent), m_ui(new Ui::MoreSet)
{
    m_ui->setupUi(this);
}

MoreSet::~MoreSet()
{
    removePages();
}

QString MoreSet::caseFolder()
{
    return Paths::programDir() + QStringLiteral("/Corvid/case/");
}

void MoreSet::removePages()
{
    while (m_ui->tabWidget->count() > 0)
        m_ui->tabWidget->removeTab(0);
    for (const MoreSetPage &page : qAsConst(m_pages))
        delete page.page;
    m_pages.clear();
    m_rowsByLevel.clear();
    m_rowsByButton.clear();
}

void MoreSet::refreshList()
{
    removePages();
    if (m_listReply)
        m_listReply->requestStop(); // its answer is dropped when it comes

    m_listKey = randomString(SharedSetRules::KeyLength);
    const Configuration &configuration = Configuration::instance();
    const QString key = SharedSetRules::keyParameter(m_listKey, SharedSetRules::current(configuration));
    const QString url =
        ServiceAddress::of(configuration, QString(QLatin1String(ServiceAddress::SetListPath)).arg(key));
    if (url.isEmpty()) {
        debugLog(QStringLiteral("shared sets: no service address"));
        return;
    }
    auto *reply = new RequestThread(getRequest(url, HttpRequest().maxBytes), this);
    m_listReply = reply;
    connect(reply, &QThread::finished, this, [this, reply] { replyFinished(reply); });
    reply->start();
}

void MoreSet::replyFinished(RequestThread *reply)
{
    reply->wait(); // finished() goes out just before the thread's very end
    const HttpReply answer = reply->reply();
    reply->deleteLater();
    if (reply == m_listReply) {
        m_listReply = nullptr;
        listFinished(answer);
    } else if (reply == m_setReply) {
        m_setReply = nullptr;
        setFinished(answer);
    }
}

void MoreSet::listFinished(const HttpReply &reply)
{
    if (!reply.isOk())
        debugLog(QStringLiteral("shared sets: the list failed: %1").arg(reply.failureReason()));
    const QList<SharedSetLevel> levels =
        SharedSetList::fromReply(reply.isOk() ? reply.body : QByteArray(), m_listKey);
    for (const SharedSetLevel &level : levels) {
        if (!m_pages.contains(level.level))
            m_pages.insert(level.level, createLevelPage());
        const MoreSetPage page = m_pages.value(level.level);
        QList<MoreSetRow> rows;
        for (int i = 0; i < level.entries.size(); ++i) {
            const MoreSetRow row = addSetRow(page.layout, i, level.entries.at(i));
            m_rowsByButton.insert(row.button, row);
            QPushButton *button = row.button;
            connect(button, &QPushButton::clicked, this, [this, button] { on_down_clicked(button); });
            rows.append(row);
        }
        m_rowsByLevel.insert(level.level, rows);
        if (!rows.isEmpty())
            m_ui->tabWidget->addTab(page.page, QString::number(level.level) + QStringLiteral("本"));
    }
}

MoreSetPage MoreSet::createLevelPage()
{
    MoreSetPage page;
    page.page = new QWidget;
    page.layout = new QGridLayout(page.page);
    page.layout->setGeometry(m_ui->verticalLayout->geometry());
    page.layout->setSizeConstraint(QLayout::SetMinimumSize);
    page.layout->setAlignment(Qt::AlignTop);
    return page;
}

MoreSetRow MoreSet::addSetRow(QGridLayout *layout, int index, const SharedSetEntry &set)
{
    const QGroupBox *groupTemplate = m_ui->groupBox_0;
    const QLabel *valueTemplate = m_ui->label_gold_0;
    const QLabel *iconTemplate = m_ui->label_gold_icon_0;
    const QPushButton *buttonTemplate = m_ui->pushButton_down_0;

    MoreSetRow row;
    row.set = set;
    row.group = new QGroupBox;
    row.group->setGeometry(groupTemplate->geometry());
    row.group->setFixedHeight(groupTemplate->height());
    row.group->setStyleSheet(groupTemplate->styleSheet());
    row.group->setTitle(set.name);

    auto *line = new QHBoxLayout(row.group);
    for (const RowPart &part : kRowParts) {
        const QLabel *ownIcon = findChild<QLabel *>(QLatin1String(part.iconTemplate));
        auto *icon = new QLabel(row.group);
        icon->setStyleSheet(QLatin1String(part.iconStyle) + valueTemplate->styleSheet());
        icon->setGeometry(ownIcon->geometry());
        icon->setToolTip(ownIcon->toolTip());
        icon->setFixedSize(iconTemplate->size());
        line->addWidget(icon);

        auto *value = new QLabel(row.group);
        value->setText(part.value ? QString::number(set.*part.value) : QStringLiteral("0"));
        value->setStyleSheet(valueTemplate->styleSheet());
        value->setFixedHeight(valueTemplate->height());
        value->setToolTip(findChild<QLabel *>(QLatin1String(part.valueTooltipTemplate))->toolTip());
        line->addWidget(value);
    }
    row.button = new QPushButton(row.group);
    row.button->setText(QStringLiteral("下载"));
    row.button->setGeometry(buttonTemplate->geometry());
    row.button->setFixedSize(buttonTemplate->size());
    row.button->setFixedHeight(buttonTemplate->height());
    row.button->setStyleSheet(buttonTemplate->styleSheet());
    row.button->setToolTip(buttonTemplate->toolTip());
    line->addWidget(row.button);

    layout->addWidget(row.group, index, 0);
    return row;
}

void MoreSet::on_down_clicked(QPushButton *button)
{
    const auto found = m_rowsByButton.constFind(button);
    if (found == m_rowsByButton.constEnd() || found->set.setid == 0)
        return;
    if (m_setReply) {
        debugLog(QStringLiteral("shared sets: a set download already runs"));
        return;
    }
    const SharedSetEntry &set = found->set;
    const QString target = SharedSetName::targetPath(caseFolder(), set.name, set.setid);
    if (QFileInfo::exists(target)) {
        xMessageBoxError(tr("exist set"), this);
        return;
    }
    const QString url = ServiceAddress::of(
        Configuration::instance(), QString(QLatin1String(ServiceAddress::SetDownloadPath)).arg(set.setid));
    m_button = button;
    button->setEnabled(false);
    m_setTarget = target;
    auto *reply = new RequestThread(getRequest(url, MaxSetBytes), this);
    m_setReply = reply;
    connect(reply, &QThread::finished, this, [this, reply] { replyFinished(reply); });
    reply->start();
}

bool MoreSet::storeSet(const QByteArray &body)
{
    // Only a set is stored: an error page, a redirect's body or binary data is not one.
    if (!body.startsWith(kSetHeader) || body.contains('\0')) {
        debugLog(QStringLiteral("shared sets: the answer is no setting set"));
        return false;
    }
    if (m_setTarget.isEmpty() || QFileInfo::exists(m_setTarget) || !QDir().mkpath(caseFolder())) {
        debugLog(QStringLiteral("shared sets: %1 cannot be stored").arg(m_setTarget));
        return false;
    }
    if (!WholeFile::write(m_setTarget, body)) {
        debugLog(QStringLiteral("shared sets: %1 cannot be written").arg(m_setTarget));
        return false;
    }
    return true;
}

void MoreSet::setFinished(const HttpReply &reply)
{
    if (!reply.isOk())
        debugLog(QStringLiteral("shared sets: the set download failed: %1").arg(reply.failureReason()));
    const bool stored = reply.isOk() && storeSet(reply.body);
    if (m_button)
        m_button->setEnabled(true);
    m_button = nullptr;
    if (!stored) {
        xMessageBoxError(tr("down failed"), this);
        return;
    }
    emit downRemoteSet(0, QString());
    xMessageBoxInfo(tr("down finished"), this);
    hide();
}
