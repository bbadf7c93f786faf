// The editor's command line.
#include "pyrelabcommandline.h"

#include "safename.h"

CPyrelabCommandLine CPyrelabCommandLine::Parse(const QStringList &arguments)
{
    CPyrelabCommandLine line;
    bool bOptions = true;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &sArg = arguments[i];
        if (bOptions && sArg == QLatin1String("--")) {
            bOptions = false;
            continue;
        }
        if (bOptions && (sArg == QLatin1String("--data") || sArg.startsWith(QLatin1String("--data=")))) {
            QString sValue;
            if (sArg == QLatin1String("--data")) {
                if (i + 1 >= arguments.size()) {
                    line.sError = QStringLiteral("--data needs a folder");
                    return line;
                }
                sValue = arguments[++i];
            } else {
                sValue = sArg.mid(7);
            }
            if (sValue.isEmpty()) {
                line.sError = QStringLiteral("--data needs a folder");
                return line;
            }
            line.sData = sValue;
            continue;
        }
        if (bOptions && sArg.startsWith(QLatin1Char('-')) && sArg != QLatin1String("-")) {
            line.sError = QStringLiteral("unknown option %1").arg(SafeName(sArg));
            return line;
        }
        if (!line.sEffect.isEmpty()) {
            line.sError = QStringLiteral("one effect at a time: %1 and %2").arg(SafeName(line.sEffect), SafeName(sArg));
            return line;
        }
        line.sEffect = sArg;
    }
    return line;
}
