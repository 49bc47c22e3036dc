#ifndef DZWRITEINPUTCOMMAND_H
#define DZWRITEINPUTCOMMAND_H

#include "dzProcessCommand.h"

#include <QByteArray>

#include <optional>

/// writeinput: writes the solver input file of a process; undo puts back what was there.
class dzWriteInputCommand : public dzProcessCommand
{
public:
    using dzProcessCommand::dzProcessCommand;
    bool execute(bool flag) override;
    bool undo() override;

private:
    std::optional<QByteArray> m_previous;
};

#endif // DZWRITEINPUTCOMMAND_H
