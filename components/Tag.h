#pragma once

#include <QObject>
#include <QVariant>

// The integer marker a form or control carries ("Tag"): 99 a minimized
// window bar, 100 a screen being restored from its bar, 88889 a control
// that keeps the focus on Enter. Objects without one read 0.
inline int Tag(const QObject* object) {
    return object ? object->property("Tag").toInt() : 0;
}

inline void SetTag(QObject* object, int tag) {
    object->setProperty("Tag", tag);
}

namespace Tags {
constexpr int BarraMinimizada = 99;
constexpr int Restaurando = 100;
constexpr int MantemFoco = 88889;
} // namespace Tags
