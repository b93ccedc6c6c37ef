ğ{ open
 continued } (* star
 *) // line
asm mov eax, 1 end; 'unterminated
#65#$42