/*
 * Draws a random stamp, drawing again while it equals the one being replaced.
 */
#include "ChangeStamp.h"

#include <QRandomGenerator>

namespace tallora::data {

int NewChangeStamp(int previous) {
    int stamp;
    do
        stamp = int(QRandomGenerator::global()->bounded(1, 10000001));
    while (stamp == previous);
    return stamp;
}

} // namespace tallora::data
