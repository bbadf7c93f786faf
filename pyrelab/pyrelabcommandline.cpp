// The editor's command line.
#include "pyrelabcommandline.h"

#include "safename.h"

// Reads the arguments left to right and returns at the first error with sError set; fields filled
// before that point keep their values, so callers check sError before anything else.
CPyrelabCommandLine CPyrelabCommandLine::Parse(const QStringList &arguments)
{
    CPyrelabCommandLine line;
    // After "--", every argument, even one that starts with '-', is taken as the effect file.
    bool bOptions = true;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &sArg = arguments[i];
        if (bOptions && sArg == QLatin1String("--")) {
            bOptions = false;
            continue;
        }
        // Both "--data DIR" and "--data=DIR" are accepted; a later one replaces an earlier one.
        if (bOptions && (sArg == QLatin1String("--data") || sArg.startsWith(QLatin1String("--data=")))) {
            QString sValue;
            if (sArg == QLatin1String("--data")) {
                if (i + 1 >= arguments.size()) {
                    line.sError = QStringLiteral("--data needs a folder");
                    return line;
                }
                sValue = arguments[++i];
            } else {
                // mid(7) skips the seven characters of "--data=", so "--data=/x" gives "/x", while
                // "--data=" alone gives an empty value, which is refused just below.
                sValue = sArg.mid(7);
            }
            if (sValue.isEmpty()) {
                line.sError = QStringLiteral("--data needs a folder");
                return line;
            }
            line.sData = sValue;
            continue;
        }
        // The benchmark's options.
        if (bOptions && sArg == QLatin1String("--bench")) {
            line.bBench = true;
            continue;
        }
        if (bOptions && (sArg == QLatin1String("--size") || sArg == QLatin1String("--seconds"))) {
            if (i + 1 >= arguments.size()) {
                line.sError = QStringLiteral("%1 needs a value").arg(sArg);
                return line;
            }
            const QString sValue = arguments[++i];
            if (sArg == QLatin1String("--size")) {
                // "730x650" splits into two parts. "730" gives one part and "730x650x1" gives
                // three, so neither converts. "ax650" fails toInt. Each side must then lie from 16
                // to 4096.
                const QStringList parts = sValue.split(QLatin1Char('x'));
                bool bWidth = false, bHeight = false;
                const int nWidth = parts.size() == 2 ? parts[0].toInt(&bWidth) : 0;
                const int nHeight = parts.size() == 2 ? parts[1].toInt(&bHeight) : 0;
                if (!bWidth || !bHeight || nWidth < 16 || nHeight < 16 || nWidth > 4096 ||
                    nHeight > 4096) {
                    line.sError = QStringLiteral("--size wants WIDTHxHEIGHT, each from 16 to 4096");
                    return line;
                }
                line.nBenchWidth = nWidth;
                line.nBenchHeight = nHeight;
            } else {
                bool bOk = false;
                const double fSeconds = sValue.toDouble(&bOk);
                // The negated range test also refuses NaN, since every comparison with NaN is
                // false.
                if (!bOk || !(fSeconds >= 0.5 && fSeconds <= 3600.0)) {
                    line.sError = QStringLiteral("--seconds wants a number from 0.5 to 3600");
                    return line;
                }
                line.fBenchSeconds = fSeconds;
            }
            // This is remembered so that --size or --seconds without --bench is refused after the
            // loop, whatever order the options came in.
            line.bSizeOrSeconds = true;
            continue;
        }
        // A lone "-" is not treated as an option and falls through to be taken as the effect name.
        if (bOptions && sArg.startsWith(QLatin1Char('-')) && sArg != QLatin1String("-")) {
            line.sError = QStringLiteral("unknown option %1").arg(SafeName(sArg));
            return line;
        }
        // A second effect name is an error, and the message names both files.
        if (!line.sEffect.isEmpty()) {
            line.sError = QStringLiteral("one effect at a time: %1 and %2").arg(SafeName(line.sEffect), SafeName(sArg));
            return line;
        }
        line.sEffect = sArg;
    }
    // These checks run only once every argument is read, so --bench may come after its effect or
    // after its --size.
    if (line.bSizeOrSeconds && !line.bBench)
        line.sError = QStringLiteral("--size and --seconds only apply to --bench");
    else if (line.bBench && line.sEffect.isEmpty())
        line.sError = QStringLiteral("--bench needs an effect file");
    return line;
}
