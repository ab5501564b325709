#pragma once
// Procedures by name.  The frame's menu items and the calls between layers that must not know
// each other's classes (a browse calling its file's update form, a form calling a lookup
// browse) find a procedure here.  A layer makes its procedures known once at program start:
//
//     ProcedureRegistry::instance().add("Browseroadname",
//                                       [] { return std::make_unique<Browseroadname>(); });
//
// A menu item whose procedure is not registered stays disabled; registering it enables it.

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace velmora::runtime {

class Procedure;

using ProcedureFactory = std::function<std::unique_ptr<Procedure>()>;

class ProcedureRegistry : public QObject {
    Q_OBJECT

  public:
    static ProcedureRegistry& instance();

    // Replaces an earlier registration of the same name.
    void add(const QString& name, ProcedureFactory factory);
    void remove(const QString& name);
    bool contains(const QString& name) const;
    // A new procedure of that name; nullptr when none is registered.
    std::unique_ptr<Procedure> create(const QString& name) const;

  signals:
    void changed();

  private:
    ProcedureRegistry() = default;

    std::map<QString, ProcedureFactory> factories_;
};

}  // namespace velmora::runtime
