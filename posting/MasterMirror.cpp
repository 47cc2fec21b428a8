/*
 * Adapts a master table's description to the mirror routines: saving or removing a master row
 * builds a DocumentMirror with no line tables and hands it on together with the master's own
 * forceMirror flag.
 */
#include "posting/MasterMirror.h"

#include "posting/InterDatCom.h"

namespace {

DocumentMirror MirrorOf(const MasterTable& master) {
    std::vector<TCampos> keys;
    for (const MasterForeignKey& k : master.foreignKeys)
        keys.push_back({k.column, k.table, QString(), k.key});
    return DocumentMirror{master.table, master.key, keys, {}};
}

class Mirrored final : public MasterTwins {
public:
    int save(tallora::data::Connection& connection, const MasterTable& master, int key,
             tallora::data::DatasetState state) const override {
        return MirrorSave(connection, MirrorOf(master), key, state, master.forceMirror);
    }
    void remove(tallora::data::Connection& connection, const MasterTable& master,
                int key) const override {
        MirrorRemove(connection, MirrorOf(master), key, master.forceMirror);
    }
};

} // namespace

const MasterTwins& MirroredMasters() {
    // The object holds no state, so one static instance, built on the first call, can serve all
    // callers by reference.
    static const Mirrored twins;
    return twins;
}
