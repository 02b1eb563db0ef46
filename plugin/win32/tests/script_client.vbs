' A late-bound script client of finchplug.dll: creates the class by ProgID, hands it a VBScript
' object as the engine's callbacks and checks what comes back. Argument 0: the expected game folder;
' argument 1, if given: a file of cases, one a line, fields split by tabs: command line, then the
' expected type, text, number, variables set ("name=value;...") and debug messages ("text|...").
' cscript reports nothing on an uncaught error, so every step is trapped and the count of failed
' checks becomes the exit code.
Option Explicit
On Error Resume Next

Dim failures : failures = 0
Sub Check(ok, what)
    If ok Then
        WScript.Echo "ok   " & what
    Else
        WScript.Echo "FAIL " & what
        failures = failures + 1
    End If
End Sub

Sub CheckNoError(what)
    Check Err.Number = 0, what & " (error " & Hex(Err.Number) & ": " & Err.Description & ")"
    Err.Clear
End Sub

' The engine's callbacks, with a splitter good enough for quoted literals without commas. The
' plug-in passes every argument by reference; ByVal copies them, as Wine's VBScript built-ins
' (Split, Trim) do not look through a by-reference string.
Class Host
    Public Vars
    Public Messages
    Public SetLog
    Private Sub Class_Initialize()
        Set Vars = CreateObject("Scripting.Dictionary")
        Messages = ""
        SetLog = ""
    End Sub
    Public Function CBGetCommandName(ByVal line)
        Dim p : p = InStr(line, "(")
        If p > 0 Then CBGetCommandName = Trim(Left(line, p - 1)) Else CBGetCommandName = Trim(line)
    End Function
    Public Function CBGetBrackets(ByVal line)
        Dim a, b : a = InStr(line, "(") : b = InStrRev(line, ")")
        If a > 0 And b > a Then CBGetBrackets = Mid(line, a + 1, b - a - 1) Else CBGetBrackets = ""
    End Function
    Public Function CBCountBracketElements(ByVal brackets)
        If Trim(brackets) = "" Then CBCountBracketElements = 0 Else CBCountBracketElements = UBound(Split(brackets, ",")) + 1
    End Function
    Public Function CBGetBracketElement(ByVal brackets, ByVal n)
        Dim parts : parts = Split(brackets, ",")
        CBGetBracketElement = Trim(parts(n - 1))
    End Function
    Public Function CBGetElementType(ByVal element)
        If element = "!" Then Err.Raise 1001, "Host", "the engine rejects !"
        If Left(element, 1) = """" Then
            CBGetElementType = 1
        ElseIf IsNumeric(element) Then
            CBGetElementType = 0
        Else
            CBGetElementType = 1
        End If
    End Function
    Public Function CBGetNumElementValue(ByVal element)
        CBGetNumElementValue = CDbl(element)
    End Function
    Public Function CBGetStringElementValue(ByVal element)
        If Left(element, 1) = """" Then CBGetStringElementValue = Mid(element, 2, Len(element) - 2) Else CBGetStringElementValue = element
    End Function
    Public Sub CBDebugMessage(ByVal message)
        Messages = Messages & message & "|"
    End Sub
    Public Sub CBSetString(ByVal name, ByVal value)
        Vars(name) = value
        SetLog = SetLog & name & "=" & value & ";"
    End Sub
End Class

Dim obj, host, r, dt, lit, num
Set obj = CreateObject("Pathfinch.clsPathfinch")
CheckNoError "CreateObject(""Pathfinch.clsPathfinch"")"
Check obj.Plugin_Version() = "1.0.0", "Plugin_Version is 1.0.0"
Check obj.Plugin_Description() = "GetOpenFilename", "Plugin_Description is GetOpenFilename"
Check obj.plugType(1) = True, "plugType(1) is True"
Check obj.plugType(2) = False, "plugType(2) is False"
Check obj.Kavlen_Query("FileExist") = True, "Kavlen_Query(FileExist) is True"
Check obj.Menu(3) = 0, "Menu answers 0"
CheckNoError "protocol members"

' Before setCallbacks: the call fails and the references keep their values.
dt = 99 : lit = "old" : num = 9.5
r = obj.Kavlen_Execute("fileexist(""data\a.txt"")", dt, lit, num, True)
Check Err.Number = 91, "Kavlen_Execute before setCallbacks fails with error 91, got " & Err.Number & " " & Err.Description
Err.Clear
Check dt = 99 And lit = "old" And num = 9.5, "references untouched by the failed call"

Set host = New Host
Set obj.setCallbacks = host
CheckNoError "Set obj.setCallbacks = host"

r = obj.Kavlen_Execute("fileexist(""data\a.txt"")", dt, lit, num, True)
CheckNoError "fileexist runs"
Check r = True, "Kavlen_Execute answers True"
Check dt = 0 And num = 1 And lit = "", "fileexist of an existing file: 0, """", 1 (got " & dt & ", " & lit & ", " & num & ")"

r = obj.Kavlen_Execute("fileexist(""data\none.txt"")", dt, lit, num, False)
Check dt = 0 And num = 0, "fileexist of a missing file: 0"

r = obj.Kavlen_Execute("filelist(""f"", ""data"")", dt, lit, num, True)
CheckNoError "filelist runs"
Check num = 2, "filelist counts 2 files, got " & num
Check host.Vars("f[1]") = "a.txt" And host.Vars("f[2]") = "b.dat", "filelist sets f[1] and f[2] in order: " & Join(host.Vars.Items, ",")
Check Not host.Vars.Exists("f[0]"), "filelist sets no f[0]"

r = obj.Kavlen_Execute("gamepath()", dt, lit, num, True)
Check dt = 1 And lit = WScript.Arguments(0), "gamepath is the folder above plugin: " & lit

r = obj.Kavlen_Execute("fileexist()", dt, lit, num, True)
Check host.Messages = "FileExist() requires ONE data element-- fileexist()|", "argument message reaches CBDebugMessage: " & host.Messages

' An error raised by the host inside a callback fails the command with the host's own error:
' its number, and its source and words where the host's script engine hands them over. Wine's
' VBScript hands a foreign caller only the number (no EXCEPINFO, no error information), which
' then comes with its standard text.
dt = 7 : lit = "kept" : num = 2.5
r = obj.Kavlen_Execute("fileexist(!)", dt, lit, num, True)
Check Err.Number = 1001 And ((Err.Source = "Host" And Err.Description = "the engine rejects !") Or _
      (Err.Source = "Pathfinch" And Err.Description = "Application-defined or object-defined error")), _
      "the host's error 1001 fails Kavlen_Execute as the host raised it, got " & Err.Number & " [" & Err.Source & "] " & Err.Description
Err.Clear
Check dt = 7 And lit = "kept" And num = 2.5, "references untouched by the failed command"

' The cases, each with fresh variables and messages.
If WScript.Arguments.Count > 1 Then
    Dim fso, cases, fields
    Set fso = CreateObject("Scripting.FileSystemObject")
    Set cases = fso.OpenTextFile(WScript.Arguments(1), 1)
    Do While Not cases.AtEndOfStream
        fields = Split(cases.ReadLine, vbTab)
        If UBound(fields) = 5 Then
            host.SetLog = ""
            host.Messages = ""
            dt = 99 : lit = "old" : num = 9.5
            r = obj.Kavlen_Execute(fields(0), dt, lit, num, True)
            Check Err.Number = 0 And r = True And CStr(dt) = fields(1) And lit = fields(2) And CStr(num) = fields(3) _
                  And host.SetLog = fields(4) And host.Messages = fields(5), _
                  fields(0) & " -> " & dt & ", " & lit & ", " & num & ", set " & host.SetLog & ", messages " & _
                  host.Messages & " (error " & Hex(Err.Number) & ")"
            Err.Clear
        End If
    Loop
    cases.Close
End If

Set obj = Nothing
CheckNoError "release"
WScript.Echo "failures " & failures
WScript.Quit failures
