#pragma once

// A generated dataset for the benchmarks: a program folder whose master database holds ten years of
// a consultant's work (clients, projects with and without contract hours, about 25,000 time
// entries on the weekdays of 2015 to 2024).

#include <QDate>
#include <QString>

namespace zentrak::bench {

struct Dataset
{
    QString programDir; // ends in "/"
    QString masterFile;
    QString connectString;
    int clients = 0;
    int projects = 0;
    int entries = 0;
    QDate first;
    QDate last;
};

// Copies the shipped files into `dir` and fills the master database copy. The same seed gives the
// same data.
Dataset makeTenYearDataset(const QString &dir, unsigned seed = 20150105);

} // namespace zentrak::bench
