#include "core/startup.h"

namespace quovel {

void Load(Program&) {}
void CenterForm(Program&, FormModel&) {}
void ExitCom_Click(Program& program) { EndProgram(program); }
void QuovelM_Unload(Program& program) { EndProgram(program); }
void EndProgram(Program& program) {
    program.Ended = true;
    program.Platform.Forms.EndProgram();
}

}  // namespace quovel
