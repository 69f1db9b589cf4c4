#include "ui/downloader.h"

Downloader::Downloader(QWidget *parent) : QDialog(parent) {}

void Downloader::setUrlAndShow(const QString &, bool) {}
