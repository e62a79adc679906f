// Compiled without C++ type information (see tests/CMakeLists.txt).
#include "fakes/untyped_object.h"

#include <QEvent>

namespace quoba::test {

namespace {

// Overrides a virtual so its virtual table, without type information, is made here.
class UntypedObject : public QObject {
public:
    bool event(QEvent* e) override { return QObject::event(e); }
};

}  // namespace

void UntypedObjectDeleter::operator()(QObject* object) const
{
    delete object;
}

std::unique_ptr<QObject, UntypedObjectDeleter> make_untyped_object()
{
    return std::unique_ptr<QObject, UntypedObjectDeleter>(new UntypedObject);
}

}  // namespace quoba::test
