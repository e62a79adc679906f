#pragma once
// An object built without C++ type information, as the web engine's own
// objects are (they reach the application's event filters too).

#include <QObject>

#include <memory>

namespace quoba::test {

// Deletes it where it was built: nothing about it is asked anywhere else.
struct UntypedObjectDeleter {
    void operator()(QObject* object) const;
};

std::unique_ptr<QObject, UntypedObjectDeleter> make_untyped_object();

}  // namespace quoba::test
